// Text from outside (names, addresses) made safe to print in one log line:
// control characters become \xNN, everything else is kept as written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace korveld {

inline std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace korveld
