// Index: [open and close] [hand-over] [writer] [delivery] [reading]
#include "engine/telemetry/EventStore.h"

#include "engine/base/Log.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <random>

namespace korveld {
namespace {

using Clock = std::chrono::steady_clock;

// Only stamped on events. Deadlines use the steady Clock, which does not jump when the system time
// is set.
int64_t NowWallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string RandomSession() {
    std::random_device device;
    const uint64_t value = (uint64_t{device()} << 32) ^ device();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

nlohmann::json BatchBody(const std::vector<StoredEvent>& events) {
    nlohmann::json list = nlohmann::json::array();
    for (const StoredEvent& e : events) {
        // With exceptions off, text that is not JSON comes back as discarded and is sent as a
        // plain string: {"level":3} becomes a nested object, while level=3 becomes "level=3".
        nlohmann::json parameters = nlohmann::json::parse(e.parameters, nullptr, false);
        if (parameters.is_discarded()) parameters = e.parameters;
        list.push_back({{"seq", e.seq},
                        {"session", e.session},
                        {"service", e.service},
                        {"name", e.name},
                        {"parameters", std::move(parameters)},
                        {"gameClock", e.gameClock},
                        {"wallMs", e.wallMs}});
    }
    return {{"events", std::move(list)}};
}

// Claims every byte as handled, because curl fails a transfer whose callback returns less; without
// a callback curl would print the answer to stdout.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// A nonzero return makes curl abort the transfer, so closing the store need not sit out the
// request timeout.
int AbortWhenStopping(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// One POST on this thread; true when the collector answered 2xx.
bool Post(const std::string& url, const std::string& body, long timeoutMs, std::atomic<bool>& stop,
          std::string& error) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "cannot make a transfer";
        return false;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl keeps only the pointer, so body has to outlive curl_easy_perform. The explicit size
    // below spares curl from looking for a terminating zero.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Keeps curl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
    // curl calls the progress function only when this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        error = std::string(curl_easy_strerror(code)) + " (curl " + std::to_string(code) + ")";
        return false;
    }
    // Redirects are not followed by default, so a 301 counts as a failure as well.
    if (status < 200 || status > 299) {
        error = "the collector answered " + std::to_string(status);
        return false;
    }
    return true;
}

}  // namespace

// [SECTION] open and close

std::string EventStorePathBeside(const std::string& storePath) {
    const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    return (folder / "events.db").string();
}

std::unique_ptr<EventStore> EventStore::Open(EventStoreSettings settings, std::string& error) {
    error.clear();
    if (settings.path.empty()) {
        error = "the event store needs a file path";
        return nullptr;
    }
    if (settings.session.empty()) settings.session = RandomSession();
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(settings.path).parent_path();
    // The result in ec is not examined: if the folder is still missing, opening the journal below
    // fails and reports it.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::unique_ptr<EventStore> store(new EventStore(std::move(settings)));
    const EventStoreSettings& s = store->settings_;
    // Kept apart from error, so a journal moved aside does not look like a database failure; it is
    // handed to the caller at the end.
    std::string warning;
    if (!store->journal_.Open(JournalPath(s.path), s.journalBytes, warning)) {
        error = warning;
        return nullptr;
    }
    store->writerDb_ = EventDatabase::Open(s.path, true, false, error);
    if (!store->writerDb_) return nullptr;
    store->deliveryDb_ = EventDatabase::Open(s.path, false, false, error);
    if (!store->deliveryDb_) return nullptr;
    // The journal may be newer than the database or, made afresh, older.
    store->journal_.EnsureNextSeqAtLeast(store->writerDb_->MaxSeq() + 1);
    // Insert skips a seq that is already stored, so new numbers must start above the database's
    // highest: with 500 there and a fresh journal, nextSeq goes from 1 to 501, and 500 counts as
    // the last one added.
    store->committed_ = store->journal_.nextSeq() - 1;
    store->lastAdded_ = store->committed_;
    // Otherwise a Flush right after opening would return before the leftovers were in the
    // database.
    if (store->journal_.HasPending()) store->committed_ = 0;  // the writer sets it once the leftovers are in
    error = warning;
    // The threads start last because they use the journal, databases and counters set up above.
    // The raw pointer stays valid for them because the destructor joins both.
    store->writer_ = std::thread([raw = store.get()] { raw->WriterLoop(); });
    if (!s.collectorUrl.empty()) store->deliverer_ = std::thread([raw = store.get()] { raw->DeliveryLoop(); });
    return store;
}

// stop_ is set under the mutex so that a thread which has just tested it and is about to sleep
// cannot miss the wake-up. The writer still tries to empty the journal, while a running delivery
// is cut off and its events stay in the database.
EventStore::~EventStore() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopping_ = true;  // a delivery in flight is cut short
    writerWake_.notify_all();
    deliveryWake_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (deliverer_.joinable()) deliverer_.join();
}

// [SECTION] hand-over

uint64_t EventStore::Add(std::string_view service, std::string_view name, std::string_view parameters,
                         double gameClock) {
    const size_t bytes = settings_.session.size() + service.size() + name.size() + parameters.size();
    // Stricter than Append's own limit of half the ring, so a 0 from Append below means a lack of
    // room, not size. With 4096 bytes the limit is 1024, and such a record takes 1072 with its
    // length and fixed fields, well under 2048.
    if (bytes > journal_.capacity() / 4) {
        Log::Error("event store " + settings_.path + ": " + std::string(service) + " event \"" +
                   std::string(name.substr(0, 80)) + "\" is too large to store (" + std::to_string(bytes) + " bytes)");
        return 0;
    }
    uint64_t seq = 0;
    {
        std::unique_lock lock(mutex_);
        // Serves as the first try and as the wait's condition, so each wake-up tries again under
        // the lock. The wait ends at the first success, so the event goes in once. Waiting
        // releases the mutex, which the writer needs to report progress.
        auto append = [&] {
            seq = journal_.Append(settings_.session, service, name, parameters, gameClock, NowWallMs());
            return seq != 0;
        };
        // A burst larger than the ring waits for the writer to make room (it
        // commits thousands of events a millisecond); only a writer that cannot
        // write at all makes the wait run out.
        if (!append()) {
            writerWake_.notify_one();
            flushed_.wait_for(lock, std::chrono::milliseconds(200), append);
        }
        if (seq) lastAdded_ = seq;
    }
    if (!seq) {
        Log::Error("event store " + settings_.path + ": the hand-over journal is full and the file takes no writes; " +
                   std::string(service) + " event \"" + std::string(name) + "\" was not stored");
        return 0;
    }
    writerWake_.notify_one();
    return seq;
}

bool EventStore::Flush(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    // Fixed at the start, so events that other threads add meanwhile do not prolong the wait.
    const uint64_t target = lastAdded_;
    writerWake_.notify_one();
    return flushed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return committed_.load() >= target; });
}

bool EventStore::WaitDelivered(double timeoutSeconds) {
    // One deadline covers both waits: with 5 seconds allowed and 2 spent in Flush, 3 remain for
    // delivery.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    if (!Flush(timeoutSeconds)) return false;
    std::unique_lock lock(mutex_);
    const uint64_t target = committed_.load();
    deliveryWake_.notify_all();
    return flushed_.wait_until(lock, deadline, [&] { return deliveredThrough_.load() >= target; });
}

DeliveryStatus EventStore::delivery() const {
    std::lock_guard lock(statusMutex_);
    return status_;
}

// [SECTION] writer

void EventStore::WriterLoop() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            writerWake_.wait_for(lock, std::chrono::milliseconds(writerFailing_ ? 1000 : 200),
                                 [&] { return stop_ || journal_.HasPending(); });
        }
        uint64_t end = 0;
        // Up to 4000 events in one transaction with the default batchSize of 500.
        std::vector<StoredEvent> batch = journal_.ReadPending(settings_.batchSize * 8, end);
        if (!batch.empty()) {
            std::string error;
            if (writerDb_->Insert(batch, error)) {
                // Only after the commit: a kill between the two hands the same events over again,
                // and Insert skips them. The other order could lose them.
                journal_.MarkConsumed(end);
                if (writerFailing_) Log::Info("event store " + settings_.path + ": writing again");
                writerFailing_ = false;
                {
                    // committed_ is atomic, but without the lock a Flush that had just tested it
                    // could go to sleep after the notification and miss it.
                    std::lock_guard lock(mutex_);
                    committed_ = batch.back().seq;
                }
                // Add, Flush and WaitDelivered all wait on flushed_ for different conditions, so
                // waking just one could pick the wrong waiter.
                flushed_.notify_all();
                deliveryWake_.notify_one();
                // Goes straight to the next batch without reaching the stop check, so closing the
                // store first drains what the journal holds.
                continue;
            }
            // The events stay in the journal and are tried again.
            if (!writerFailing_) Log::Error(error + "; they stay in the hand-over journal and are tried again");
            writerFailing_ = true;
        } else if (!journal_.HasPending()) {
            std::lock_guard lock(mutex_);
            if (committed_.load() < lastAdded_) committed_ = lastAdded_;
            flushed_.notify_all();
        }
        std::lock_guard lock(mutex_);
        // A database that refuses writes would otherwise keep the destructor's join waiting; the
        // events remain in the journal file for the next open.
        if (stop_ && (!journal_.HasPending() || writerFailing_)) return;
    }
}

// [SECTION] delivery

void EventStore::DeliveryLoop() {
    double backoff = settings_.firstRetrySeconds;
    Clock::time_point nextAttempt = Clock::now();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            deliveryWake_.wait_until(lock, std::min(nextAttempt, Clock::now() + std::chrono::milliseconds(500)),
                                     [&] { return stop_; });
            if (stop_) return;
        }
        // The wait above lasts 500 ms at most, so during a longer backoff the loop comes round
        // here until the attempt is due.
        if (Clock::now() < nextAttempt) continue;
        std::string error;
        std::vector<StoredEvent> batch = deliveryDb_->Oldest(settings_.batchSize, error);
        if (batch.empty()) {
            if (!error.empty()) Log::Error(error);
            nextAttempt = Clock::now() + std::chrono::seconds(error.empty() ? 0 : 1);
            continue;
        }
        const std::string body = BatchBody(batch).dump();
        // Remove runs only after a 2xx. If Remove itself fails, the batch counts as failed and is
        // posted again, so the collector can receive the same seqs twice.
        if (Post(settings_.collectorUrl, body, settings_.requestTimeoutMs, stopping_, error) &&
            deliveryDb_->Remove(batch.front().seq, batch.back().seq, error)) {
            {
                std::lock_guard lock(statusMutex_);
                status_.delivered += batch.size();
            }
            {
                std::lock_guard lock(mutex_);
                deliveredThrough_ = batch.back().seq;
            }
            flushed_.notify_all();
            backoff = settings_.firstRetrySeconds;
            nextAttempt = Clock::now();
            continue;
        }
        {
            std::lock_guard lock(statusMutex_);
            // A transfer cut off by closing the store is counted here too; the loop then ends at
            // its stop_ check.
            ++status_.failedAttempts;
            status_.lastError = error;
        }
        Log::Warning("event delivery to " + settings_.collectorUrl + " failed: " + error + "; " +
                     std::to_string(batch.size()) + " events kept, trying again in " +
                     std::to_string(static_cast<int>(backoff * 1000)) + " ms");
        nextAttempt =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(backoff));
        // With the defaults the waits run 1, 2, 4, 8, 16, 32 and then 60 seconds, until a success
        // resets them.
        backoff = std::min(backoff * 2, settings_.maxRetrySeconds);
    }
}

// [SECTION] reading

std::vector<StoredEvent> EventStore::ReadFile(const std::string& path, const EventFilter& filter, std::string& error) {
    std::vector<StoredEvent> events;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        auto db = EventDatabase::Open(path, false, true, error);
        if (!db) return {};
        events = db->Read(EventFilter{filter.service, filter.sinceWallMs, SIZE_MAX}, error);
        if (!error.empty()) return {};
    }
    // Events a killed game handed over but had not yet moved into the file.
    std::string journalError;
    // A kill between commit and MarkConsumed leaves events in both files. If the last row read is
    // 500 and the journal holds 498 to 503, only 501 to 503 are added.
    const uint64_t stored = events.empty() ? 0 : events.back().seq;
    for (StoredEvent& e : EventJournal::ReadFile(JournalPath(path), journalError))
        if (e.seq > stored && (filter.service.empty() || e.service == filter.service) && e.wallMs >= filter.sinceWallMs)
            events.push_back(std::move(e));
    // Events read before the damage are still returned beside the error.
    if (!journalError.empty()) error = journalError;
    // Applied to the joined list, which is why the database is read without a limit; the front of
    // the list is kept.
    if (events.size() > filter.limit) events.resize(filter.limit);
    return events;
}

}  // namespace korveld
