// Test fixtures for web requests: a cpp-httplib server on 127.0.0.1 with a free
// port, a port where nothing listens, and a main-thread queue drained until done.
#pragma once

#include "engine/base/MainThreadDispatcher.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace korveld::test {

class LoopbackServer {
public:
    // routes adds the handlers; it runs before the server starts listening.
    explicit LoopbackServer(const std::function<void(httplib::Server&, LoopbackServer&)>& routes) {
        routes(server_, *this);
        // Enough threads for every concurrent request of a test, and one request per
        // connection: a kept-alive connection (the default client keeps its own)
        // would hold a server thread, and stop() waits for it.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the listening loop has begun is lost and the loop then
        // never ends (cpp-httplib 0.11), so wait for it to run.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        Release();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // For handlers that must outlast a request's timeout: they wait here until
    // released (the fixture releases them before stopping, so stop never hangs).
    void Hold() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
};

// A TCP port bound on 127.0.0.1 but never listening: connecting is refused, and
// no other process can take the port while this object lives.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Installs a fresh main-thread queue for the test and restores a fresh one after.
class ScopedQueue {
public:
    ScopedQueue() : queue_(std::make_shared<ActionQueue>()) { MainThreadDispatcher::SetQueue(queue_); }
    ~ScopedQueue() { MainThreadDispatcher::SetQueue(nullptr); }
    ActionQueue& operator*() const { return *queue_; }
    ActionQueue* operator->() const { return queue_.get(); }

    // Drains, as the frame loop would, until done() or the deadline. True when done.
    bool DrainUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds deadline = std::chrono::seconds(10)) const {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            queue_->Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Drains for a while without expecting anything: for checking that nothing arrives.
    void DrainFor(std::chrono::milliseconds duration) const {
        DrainUntil([] { return false; }, duration);
    }

    // Waits, without draining, until something is queued.
    bool WaitPending(std::chrono::milliseconds deadline = std::chrono::seconds(10)) const {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (queue_->Pending() == 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    std::shared_ptr<ActionQueue> queue_;
};

}  // namespace korveld::test
