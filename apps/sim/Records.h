// `korveld-sim events` and `korveld-sim notifications`: what the event store
// and the notification service keep on disk, listed for a tester. Both read
// the files without changing them, also while a game has them open.
#pragma once

#include <iosfwd>
#include <string>

namespace korveld {

struct EventListing {
    std::string file;     // the event store
    std::string service;  // only this service's events
    std::string since;    // only events handed over at or after this instant
};

// Exit status: 0 listed, 2 a bad value or a file that cannot be read.
int ListEvents(const EventListing& listing, std::ostream& out, std::ostream& err);
int ListNotifications(const std::string& file, std::ostream& out, std::ostream& err);

// "1766505600" or "2026-12-23T16:00:00" (UTC, a trailing Z allowed) as Unix
// milliseconds; false for anything else.
bool ParseInstant(const std::string& text, long long& unixMs);
std::string FormatUtc(long long unixSeconds);

}  // namespace korveld
