// Small address helpers shared by the web requests and the system opener:
// reading an address's scheme and making an address safe to print in a log.
#pragma once

#include <string>
#include <string_view>

namespace korveld {

// The scheme before the first ':' in lower case ("HTTPS://x" gives "https"), or
// empty when the address does not start with a valid scheme (a letter followed
// by letters, digits, '+', '-' or '.').
std::string UrlScheme(std::string_view url);

// True when the address holds a space, a control character (below 0x20) or DEL:
// such an address is never fetched or opened, since the bytes could smuggle a
// second argument or header past whoever reads it next.
bool HasSpaceOrControl(std::string_view url);

// The address with control characters and DEL written as \xNN, so a refused
// address cannot break the log line that names it.
std::string PrintableUrl(std::string_view url);

}  // namespace korveld
