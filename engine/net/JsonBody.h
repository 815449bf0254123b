// Reading a downloaded body as a JSON document without exceptions escaping, with
// the nesting bound of every document we read (engine/base/JsonFile.h).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace korveld {

struct JsonBody {
    std::optional<nlohmann::json> value;  // set when the body parsed
    std::string error;                    // names the source and the parser's complaint otherwise

    explicit operator bool() const { return value.has_value(); }
};

// Parses body as one JSON document of at most kMaxJsonDepth nested lists and
// objects. source names where it came from (usually the address) in the error
// text, which is also logged at error level.
JsonBody ParseJsonBody(std::string_view body, std::string_view source);

}  // namespace korveld
