// The text form of stored values: ints and floats written in their shortest
// exact form, and the strict parsers that the tools and hand-edited rows use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korveld {

std::string FormatInt(int32_t value);
// Shortest text that reads back as the same float: 0.1f gives "0.1"; infinities "inf", "-inf".
std::string FormatFloat(float value);

// The whole text must be the number: no spaces, no trailing characters. On
// failure, *problem (when given) says why, e.g. "out of the 32-bit int range".
std::optional<int32_t> ParseInt(std::string_view text, std::string* problem = nullptr);
// Decimal or exponent form, "inf" and "-inf"; NaN and values beyond the float
// range are refused. Extra digits round to the nearest float.
std::optional<float> ParseFloat(std::string_view text, std::string* problem = nullptr);

}  // namespace korveld
