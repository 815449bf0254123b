/*
 * Lists stored events and pending notifications as text, and converts between UTC text and Unix
 * time for that purpose. Both listings read the file through its service's own reader, send errors
 * to err, then print a count and one line per record. Events carry milliseconds and notifications
 * seconds, while FormatUtc takes seconds, so event times are divided first.
 */
#include "Records.h"

#include "engine/platform/DeviceClock.h"
#include "engine/sdk/NotificationService.h"
#include "engine/telemetry/EventStore.h"

#include <cstdio>
#include <ctime>
#include <ostream>

namespace korveld {

bool ParseInstant(const std::string& text, long long& unixMs) {
    if (text.empty()) return false;
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        // Twelve digits keep both stoll and the factor of 1000 far from overflow: the largest
        // value, 999999999999, becomes 999999999999000.
        if (text.size() > 12) return false;
        unixMs = std::stoll(text) * 1000;
        return true;
    }
    std::tm tm{};
    int consumed = 0;
    // %n stores how many characters were read and does not add to the return value, so six means
    // that all the numbers were found. Whatever follows them must be nothing or a single Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &consumed) != 6)
        return false;
    const std::string rest = text.substr(static_cast<size_t>(consumed));
    if (!rest.empty() && rest != "Z") return false;
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 60)
        return false;
    // std::tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11. timegm
    // takes the fields as UTC, where mktime would apply the local time zone.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    unixMs = static_cast<long long>(timegm(&tm)) * 1000;
    return true;
}

std::string FormatUtc(long long unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

int ListEvents(const EventListing& listing, std::ostream& out, std::ostream& err) {
    EventFilter filter;
    filter.service = listing.service;
    if (!listing.since.empty()) {
        long long ms = 0;
        if (!ParseInstant(listing.since, ms)) {
            err << "korveld-sim events: --since must be Unix seconds or a UTC time like 2026-12-23T16:00:00, got \""
                << listing.since << "\"\n";
            return 2;
        }
        filter.sinceWallMs = ms;
    }
    std::string error;
    const std::vector<StoredEvent> events = EventStore::ReadFile(listing.file, filter, error);
    if (!error.empty()) {
        err << "korveld-sim events: " << error << "\n";
        // An error does not discard what was read: if there are events, they are still listed and
        // the status is 0.
        if (events.empty()) return 2;
    }
    out << "events in " << listing.file << " not yet delivered: " << events.size() << "\n";
    for (const StoredEvent& e : events) {
        char clock[32];
        std::snprintf(clock, sizeof clock, "%9.2f", e.gameClock);
        char ms[8];
        std::snprintf(ms, sizeof ms, ".%03lld", static_cast<long long>(e.wallMs % 1000));
        const std::string when = FormatUtc(e.wallMs / 1000);
        // FormatUtc ends in Z, which is cut off here so that the milliseconds can go in front of
        // it: a remainder of 250 ends the time in ".250Z".
        out << e.seq << "  " << when.substr(0, when.size() - 1) << ms << "Z  session " << e.session << "  clock "
            << clock << " s  " << e.service << "  " << e.name;
        if (e.parameters != "{}") out << "  " << e.parameters;
        out << "\n";
    }
    return 0;
}

int ListNotifications(const std::string& file, std::ostream& out, std::ostream& err) {
    std::string error;
    // One reading of the clock serves both the reader and the remaining times below, so the two
    // agree.
    const long long now = DeviceClock::NowUnixSeconds();
    const std::vector<ScheduledNotification> pending = NotificationService::ReadFile(file, now, error);
    if (!error.empty()) {
        err << "korveld-sim notifications: " << error << "\n";
        return 2;
    }
    out << "notifications pending in " << file << ": " << pending.size() << "\n";
    for (const ScheduledNotification& n : pending) {
        // The rest is cut to whole minutes: 5430 s gives "in 1 h 30 min".
        const long long in = n.dueUnixSeconds - now;
        char after[48];
        std::snprintf(after, sizeof after, "in %lld h %02lld min", in / 3600, (in % 3600) / 60);
        out << "id " << n.id << "  " << n.channel << "  due " << FormatUtc(n.dueUnixSeconds) << " (" << after << ")  \""
            << n.title << "\"  \"" << n.body << "\"\n";
    }
    return 0;
}

}  // namespace korveld
