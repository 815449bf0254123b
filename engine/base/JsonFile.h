// JSON documents from files and downloads, read with a bound on nesting, and
// the excerpt that messages quote of a value.
//
// Rules callers rely on:
//  - Every document that comes from outside the code (scene, resource,
//    material and settings files, scenarios, downloaded bodies, arguments
//    written in a call) is parsed here and nowhere else.
//  - A document nests at most kMaxJsonDepth lists and objects inside one
//    another. The bound is what makes a value safe to copy, print or compare:
//    those walks recurse once per level, and a file of a million "[" would
//    otherwise overflow the stack of whoever touched it first.
//  - Messages quote a value through JsonExcerpt, never through dump(): a
//    bad value is shown by its first characters, however big or deep it is.
// Depends on nlohmann::json only.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace korveld {

// Lists and objects inside one another, the outermost counting 1. Our deepest
// content (a list of points in a component of an object in a scene's tree of
// children) needs about a dozen; 64 leaves object trees room to grow.
inline constexpr int kMaxJsonDepth = 64;

// Characters of a value that a message quotes.
inline constexpr size_t kJsonExcerptChars = 80;

enum class JsonProblem { None, Unreadable, Malformed, TooDeep };

// Parses text as one JSON document. On failure: false, out null, error
// "<source>: <what is wrong>" and, when asked for, the kind of problem.
bool ParseJson(std::string_view text, std::string_view source, nlohmann::json& out, std::string& error,
               JsonProblem* problem = nullptr);

// Reads a file and parses it as ParseJson does, naming the file in the error
// ("<file>: cannot be read ...", "<file>: malformed JSON: ...", "<file>: nested ...").
bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error, JsonProblem* problem = nullptr);

// The value as compact JSON, cut to at most maxChars characters (then ending
// in "..."); lists and objects below the fourth level show as [...] and {...}.
// The work is bounded by what is shown, not by the size of the value. Valid
// UTF-8 always, so the excerpt never breaks the log line that carries it.
std::string JsonExcerpt(const nlohmann::json& value, size_t maxChars = kJsonExcerptChars);

}  // namespace korveld
