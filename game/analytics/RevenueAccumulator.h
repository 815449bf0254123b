// The per-ad-unit AdMob revenue totals that both revenue reporters share:
// key "tROAS" + ad unit id in the player's store, a decimal number as text
// ("0" when absent). A total below one cent is carried forward; one of a
// cent or more is reported whole and reset to "0" only once the report has
// gone out, so no revenue is dropped while Firebase is not ready or refuses
// the event, and a total reported by one reporter is never reported again.
#pragma once

#include "game/analytics/AdRevenueReports.h"
#include "game/data/PlayerDataKeys.h"

#include <functional>
#include <string>

namespace korveld {

class KeyValueStore;

class RevenueAccumulator {
public:
    static constexpr double kReportFrom = 0.01;  // US dollars

    static std::string Key(const std::string& adUnit) { return keys::kRevenueTotalPrefix + adUnit; }
    // The stored total; a text that is no number is logged (naming the key) and read as 0.
    static double Read(KeyValueStore& store, const std::string& adUnit);
    static std::string ReadText(KeyValueStore& store, const std::string& adUnit);
    static void Write(KeyValueStore& store, const std::string& adUnit, const std::string& text);

    // The paid amount in dollars as a decimal of at most 7 significant digits
    // (micros divided in single precision).
    static double StepAmount(int64_t valueMicros);
    static std::string Text(double total);

    // Adds the step to the unit's total. When the total reaches one cent,
    // `report(total)` is called; it returns true once the report went out,
    // and only then is the total reset. Returns the total reported, or 0.
    static double Add(KeyValueStore& store, const std::string& adUnit, double step,
                      const std::function<bool(double total)>& report);
};

}  // namespace korveld
