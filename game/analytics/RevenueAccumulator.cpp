/*
 * Keeps a running dollar total per ad unit as text in the player's store. Add reads the total,
 * adds the step, and either resets it after a successful report or writes the new sum back. The
 * report runs before anything is written, so a callback that throws leaves the old total in place
 * and the step uncounted; callbacks should return false on failure.
 */
#include "game/analytics/RevenueAccumulator.h"

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korveld {

std::string RevenueAccumulator::ReadText(KeyValueStore& store, const std::string& adUnit) {
    return store.GetString(Key(adUnit), "0");
}

double RevenueAccumulator::Read(KeyValueStore& store, const std::string& adUnit) {
    std::string text = ReadText(store, adUnit);
    // Written by a device whose number format has a decimal comma.
    for (char& c : text)
        if (c == ',') c = '.';
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The parse must reach the end of the text, so "0.5x" is refused as a whole instead of being
    // read as 0.5. strtod also accepts "inf" and "nan", which the last test rejects.
    if (text.empty() || *end != 0 || !std::isfinite(value)) {
        Log::Error("the stored ad revenue total " + Key(adUnit) + " is not a number (\"" + text.substr(0, 40) +
                   "\"); counted from 0");
        return 0;
    }
    return value;
}

void RevenueAccumulator::Write(KeyValueStore& store, const std::string& adUnit, const std::string& text) {
    store.SetString(Key(adUnit), text);
}

double RevenueAccumulator::StepAmount(int64_t valueMicros) {
    const float dollars = static_cast<float>(valueMicros) / 1000000.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", dollars);
    return std::strtod(text, nullptr);
}

std::string RevenueAccumulator::Text(double total) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", total);
    return text;
}

double RevenueAccumulator::Add(KeyValueStore& store, const std::string& adUnit, double step,
                               const std::function<bool(double total)>& report) {
    // The trip through 15-digit text removes binary residue, as when 0.1 + 0.2 comes back as 0.3,
    // so the limit is compared with the same value that would be stored.
    const double total = std::stod(Text(Read(store, adUnit) + step));
    if (total >= kReportFrom && report(total)) {
        Write(store, adUnit, "0");
        return total;
    }
    Write(store, adUnit, Text(total));
    return 0;
}

}  // namespace korveld
