/*
 * Takes batches of JSON events over HTTP, keeps each distinct event in memory and, when a file is
 * set, appends it there as a line of JSON. Start opens the file, binds the port and runs the
 * server on its own thread; posted bodies go through Take, and a GET returns the stored events one
 * per line. Handlers run on the server's threads, so stored events are read and added under one
 * mutex. Stop ends the loop and joins the thread.
 */
#include "tools/collector/Collector.h"

#include <httplib.h>

#include <chrono>

namespace korveld {

EventCollector::EventCollector(CollectorSettings settings) : settings_(std::move(settings)) {}

EventCollector::~EventCollector() { Stop(); }

bool EventCollector::Start(std::string& error) {
    if (!settings_.file.empty()) {
        out_.open(settings_.file, std::ios::app);
        if (!out_) {
            error = "cannot append to " + settings_.file;
            return false;
        }
    }
    server_ = std::make_unique<httplib::Server>();
    server_->Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
        auto [status, text] = Take(request.body);
        response.status = status;
        response.set_content(text, "application/json");
    });
    server_->Get("/events", [this](const httplib::Request&, httplib::Response& response) {
        std::string lines;
        for (const nlohmann::json& e : Events()) lines += e.dump() + "\n";
        response.set_content(lines, "application/x-ndjson");
    });
    // With port 0 the system picks a free port and the call returns it. bind_to_port only tells
    // whether it worked, so the configured number is kept; -1 means failure on both paths.
    port_ = settings_.port == 0 ? server_->bind_to_any_port(settings_.host)
                                : (server_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1);
    if (port_ < 0) {
        error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port);
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the loop has begun would be lost (cpp-httplib 0.11).
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The checks let this run before Start, after a failed Start or twice, since a joined thread is no
// longer joinable.
void EventCollector::Stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::pair<int, std::string> EventCollector::Take(const std::string& body) {
    const int batch = ++batches_;
    if (settings_.answerDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settings_.answerDelayMs));
    // A failStatus with failFirst 0 refuses every batch. With failFirst 2 and no failStatus,
    // batches 1 and 2 get 503 and batch 3 is read.
    if (settings_.failStatus != 0 && settings_.failFirst == 0) {
        ++refused_;
        return {settings_.failStatus, R"({"error":"refused by configuration"})"};
    }
    if (batch <= settings_.failFirst) {
        ++refused_;
        return {settings_.failStatus ? settings_.failStatus : 503, R"({"error":"refused by configuration"})"};
    }
    // Parsing without exceptions yields a discarded value for bad JSON. The object test must come
    // before the lookup by key, which throws on other types.
    nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("events") ||
        !document["events"].is_array()) {
        ++refused_;
        return {400, R"({"error":"a batch is an object with a list \"events\""})"};
    }
    int added = 0;
    std::lock_guard lock(mutex_);
    // The whole list is checked before anything is stored, so one bad event keeps its entire batch
    // out.
    for (const nlohmann::json& e : document["events"]) {
        if (!e.is_object() || !e.contains("seq") || !e["seq"].is_number_unsigned() || !e.contains("session") ||
            !e["session"].is_string())
            return {400, R"({"error":"every event needs a seq and a session"})"};
    }
    for (const nlohmann::json& e : document["events"]) {
        // Session and seq together identify an event, so a resent batch is harmless: after seqs 1
        // and 2, a batch of 2 and 3 from the same session answers accepted 1.
        if (!seen_.insert({e["session"].get<std::string>(), e["seq"].get<uint64_t>()}).second) continue;
        events_.push_back(e);
        if (out_) out_ << e.dump() << "\n";
        ++added;
    }
    if (out_) out_.flush();
    // Without a file the stream was never opened and writing fails it, so its state counts only
    // when a file is set.
    if (settings_.file.empty() || out_) {
        ++accepted_;
        return {200, nlohmann::json{{"accepted", added}}.dump()};
    }
    ++refused_;
    return {500, R"({"error":"the collector cannot write its file"})"};
}

std::vector<nlohmann::json> EventCollector::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

}  // namespace korveld
