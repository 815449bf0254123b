// The publisher's server, as small as the game needs: serves the files under
// a root folder (the remote ad settings, the cross-promotion lists and their
// icons, the promotion documents and pictures of assets/publisher/) over HTTP
// on the loopback interface. For tests it can be told to misbehave: stall
// every answer, fail with a status, or send JSON documents cut short.
// Paths outside the root are refused by cpp-httplib's mount point.
#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace korveld {

enum class PublisherMode { Serve, Stall, Fail, BrokenJson };
bool ParsePublisherMode(const std::string& text, PublisherMode& out);

struct PublisherServerOptions {
    std::string root;                // folder served at "/"
    std::string host = "127.0.0.1";  // loopback only
    int port = 0;                    // 0: a free port
    PublisherMode mode = PublisherMode::Serve;
    int failStatus = 503;      // Fail: the status every answer has
    double stallSeconds = 30;  // Stall: how long each answer is held back (until Stop)
};

class PublisherServer {
public:
    explicit PublisherServer(PublisherServerOptions options);
    ~PublisherServer();  // Stop()
    PublisherServer(const PublisherServer&) = delete;
    PublisherServer& operator=(const PublisherServer&) = delete;

    // Binds and serves on a thread. False, with `error`, when the root is
    // missing or the port cannot be bound.
    bool Start(std::string& error);
    void Stop();
    int port() const { return port_; }
    std::string Url(const std::string& path) const;
    // Answers given so far (each request counts once).
    int answered() const { return answered_; }
    void SetMode(PublisherMode mode) { mode_ = mode; }

private:
    bool ReadServedFile(const std::string& path, std::string& body) const;
    PublisherServerOptions options_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<PublisherMode> mode_;
    std::atomic<int> answered_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace korveld
