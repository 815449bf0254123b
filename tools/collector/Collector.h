// The event collector: a small HTTP server (cpp-httplib) that takes the
// batches the game's event store delivers (POST /events, a JSON object with
// "events") and keeps each event once, by its session and seq, so a batch
// sent again after a lost answer adds nothing. GET /events lists what it has
// as JSON lines. With a file, every accepted event is appended to it (JSON
// lines) and flushed before the batch is answered 200: accepted means kept.
// For tests it can refuse batches with a status or answer after a delay.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace korveld {

struct CollectorSettings {
    std::string host = "127.0.0.1";
    int port = 0;           // 0: any free port
    std::string file;       // empty: memory only
    int failStatus = 0;     // non-zero: answer every batch with this status (refused)
    int failFirst = 0;      // refuse only the first N batches (with failStatus, or 503)
    int answerDelayMs = 0;  // wait this long before answering a batch
};

class EventCollector {
public:
    explicit EventCollector(CollectorSettings settings);
    ~EventCollector();
    EventCollector(const EventCollector&) = delete;
    EventCollector& operator=(const EventCollector&) = delete;

    // Binds and serves on a thread. False with `error` when the port or the file cannot be used.
    bool Start(std::string& error);
    void Stop();
    int port() const { return port_; }
    std::string Url() const { return "http://" + settings_.host + ":" + std::to_string(port_) + "/events"; }

    std::vector<nlohmann::json> Events() const;
    int batchesRefused() const { return refused_.load(); }
    int batchesAccepted() const { return accepted_.load(); }

private:
    // The HTTP status and text answered to one batch.
    std::pair<int, std::string> Take(const std::string& body);

    CollectorSettings settings_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> events_;
    std::set<std::pair<std::string, uint64_t>> seen_;
    std::ofstream out_;
    std::atomic<int> refused_{0}, accepted_{0}, batches_{0};
};

}  // namespace korveld
