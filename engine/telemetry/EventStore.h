// The event store: every event any analytics service is sent, kept on disk
// until a collector has accepted it.
//
//   sender (any thread) --Add--> hand-over journal (memory-mapped file)
//        writer thread  --> SQLite file, in batches, one transaction each
//        delivery thread --> POST batches to the collector; removed once accepted
//
// Rules callers rely on:
//  - Add copies the event into the journal and returns; once it has returned
//    the event survives the process being killed at any instant (the next
//    open hands it over again). It never waits for the disk or the network.
//  - Delivery is at least once: a batch is removed only after the collector
//    answered 2xx; a refused or unanswered batch is sent again after a wait
//    that doubles from firstRetrySeconds up to maxRetrySeconds. Each event
//    carries its seq, so a collector can drop a copy it already has.
//  - Memory stays flat: nothing is kept in memory beyond one batch.
// The file lives under the game's data folder (EventStorePathBeside).
#pragma once

#include "engine/base/ServiceTable.h"
#include "engine/telemetry/EventDatabase.h"
#include "engine/telemetry/EventJournal.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace korveld {

struct EventStoreSettings {
    std::string path;                                   // the SQLite file; the journal is JournalPath(path)
    size_t journalBytes = EventJournal::kDefaultBytes;  // for a new journal; an existing one keeps its size
    std::string collectorUrl;                           // empty: events stay in the store
    size_t batchSize = 500;                             // events per delivery
    double firstRetrySeconds = 1;
    double maxRetrySeconds = 60;
    long requestTimeoutMs = 5000;
    std::string session;  // empty: a random id made at open (nothing about the player or the device)
};

struct DeliveryStatus {
    uint64_t delivered = 0;       // events the collector accepted since open
    uint64_t failedAttempts = 0;  // batches refused or unanswered since open
    std::string lastError;        // of the latest failed attempt
};

class EventStore : public Service {
public:
    // False (null) with `error` when the file cannot be used; the game then
    // runs without an event store and says so. A warning (a damaged journal
    // moved aside) comes back in `error` beside a store.
    static std::unique_ptr<EventStore> Open(EventStoreSettings settings, std::string& error);
    ~EventStore() override;

    // Any thread. The event's sequence number, or 0 when the journal stays
    // full because the database refuses writes (logged with the event's name).
    uint64_t Add(std::string_view service, std::string_view name, std::string_view parameters, double gameClock);

    // Waits until every event added so far is in the SQLite file. False on timeout.
    bool Flush(double timeoutSeconds = 5);
    // Waits until the collector has accepted every stored event. False on timeout.
    bool WaitDelivered(double timeoutSeconds);

    uint64_t committedThrough() const { return committed_.load(); }
    DeliveryStatus delivery() const;
    const std::string& session() const { return settings_.session; }
    const std::string& path() const { return settings_.path; }

    static std::string JournalPath(const std::string& path) { return path + ".handover"; }
    // The events of a store file and of its journal (those a killed game had
    // not yet moved), without changing either: for tools.
    static std::vector<StoredEvent> ReadFile(const std::string& path, const EventFilter& filter, std::string& error);

private:
    explicit EventStore(EventStoreSettings settings) : settings_(std::move(settings)) {}
    void WriterLoop();
    void DeliveryLoop();

    EventStoreSettings settings_;
    EventJournal journal_;
    std::unique_ptr<EventDatabase> writerDb_, deliveryDb_;

    std::mutex mutex_;  // guards Add's journal writes and the threads' waits
    std::condition_variable writerWake_, flushed_, deliveryWake_;
    bool stop_ = false;
    std::atomic<bool> stopping_{false};
    bool writerFailing_ = false;
    uint64_t lastAdded_ = 0;
    std::atomic<uint64_t> committed_{0};
    std::atomic<uint64_t> deliveredThrough_{0};  // highest seq the collector accepted (delivery is in seq order)
    mutable std::mutex statusMutex_;
    DeliveryStatus status_;
    std::thread writer_, deliverer_;
};

// The event store file for a player store at `storePath`: events.db in the same folder.
std::string EventStorePathBeside(const std::string& storePath);

}  // namespace korveld
