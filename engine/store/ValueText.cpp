/*
 * Converts ints and floats to text and back with the to_chars family, which ignores the locale, so
 * a decimal comma set by the system never gets into stored text. The parsers return an empty
 * optional on failure and leave *problem alone on success.
 */
#include "engine/store/ValueText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace korveld {
namespace {

// Callers may pass null when they don't need the reason.
void Say(std::string* problem, const char* why) {
    if (problem) *problem = why;
}

}  // namespace

std::string FormatInt(int32_t value) { return std::to_string(value); }

std::string FormatFloat(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return std::to_string(value);  // cannot happen: 32 bytes fit any float
    return std::string(buffer, end);
}

std::optional<int32_t> ParseInt(std::string_view text, std::string* problem) {
    if (text.empty()) {
        Say(problem, "empty, not an int");
        return std::nullopt;
    }
    int32_t value = 0;
    // from_chars skips no spaces and takes no leading plus, so " 5" and "+5" fail. "12a" parses as
    // 12 but stops before the "a", which the end check below catches.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        Say(problem, "out of the 32-bit int range (-2147483648 to 2147483647)");
        return std::nullopt;
    }
    if (ec != std::errc() || end != text.data() + text.size()) {
        Say(problem, "not a whole number");
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseFloat(std::string_view text, std::string* problem) {
    if (text.empty()) {
        Say(problem, "empty, not a float");
        return std::nullopt;
    }
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the general failure so that 1e39 is reported as too large and not as "not a
    // number".
    if (ec == std::errc::result_out_of_range) {
        Say(problem, "out of the 32-bit float range");
        return std::nullopt;
    }
    if (ec != std::errc() || end != text.data() + text.size()) {
        Say(problem, "not a number");
        return std::nullopt;
    }
    // from_chars accepts "nan" as a valid float, so it has to be refused separately.
    if (std::isnan(value)) {
        Say(problem, "NaN cannot be stored");
        return std::nullopt;
    }
    return value;
}

}  // namespace korveld
