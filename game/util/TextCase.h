// Upper-casing of UTF-8 text, the same on every machine: it reads no locale.
// Letters map one to one (a simple case mapping, as towupper does) for ASCII,
// Latin-1 Supplement, Latin Extended-A, Greek and Cyrillic (with its
// supplement); every other character is copied unchanged. "ß" stays "ß" and
// final sigma "ς" becomes "Σ". Bytes that are not well-formed UTF-8 are copied
// unchanged one at a time, so a multi-byte sequence is never split or altered.
#pragma once

#include <string>
#include <string_view>

namespace korveld {

// The upper-case letter of one code point, or the code point itself.
char32_t ToUpper(char32_t c);

// The text with every letter upper-cased as ToUpper does.
std::string ToUpperUtf8(std::string_view text);

}  // namespace korveld
