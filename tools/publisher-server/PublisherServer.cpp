/*
 * Serves a folder over HTTP through cpp-httplib's mount point, with a handler in front of it that
 * can replace the normal answer according to the current mode. Start configures the server, binds
 * the port and then runs the accept loop on its own thread; Stop ends that loop and joins the
 * thread. The mode, the answer counter and the stop flag are atomics, because worker threads use
 * them while the owner changes or reads them.
 */
#include "tools/publisher-server/PublisherServer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace korveld {

// Matches the exact lower-case names; for other text out keeps its old value.
bool ParsePublisherMode(const std::string& text, PublisherMode& out) {
    if (text == "serve")
        out = PublisherMode::Serve;
    else if (text == "stall")
        out = PublisherMode::Stall;
    else if (text == "fail")
        out = PublisherMode::Fail;
    else if (text == "broken-json")
        out = PublisherMode::BrokenJson;
    else
        return false;
    return true;
}

// mode_ reads options_ and not the parameter, which has been moved from by then. This relies on
// options_ being declared before mode_ in the class.
PublisherServer::PublisherServer(PublisherServerOptions options) : options_(std::move(options)), mode_(options_.mode) {}

// A std::thread destroyed while joinable ends the program, so the thread must be joined here at
// the latest.
PublisherServer::~PublisherServer() { Stop(); }

bool PublisherServer::ReadServedFile(const std::string& path, std::string& body) const {
    // The same files the mount point serves: under the root, never outside it.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(options_.root, ec);
    // relative_path drops the leading slash of the request path; joined with it, an absolute path
    // would replace the root. weakly_canonical then resolves ".." and symbolic links before the
    // comparison.
    const fs::path file = fs::weakly_canonical(root / fs::path(path).relative_path(), ec);
    if (ec) return false;
    // Compares whole path components, so with the root /srv/pub the file /srv/public/a.json does
    // not match, as a plain string prefix would.
    auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end() || !fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

bool PublisherServer::Start(std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options_.root, ec)) {
        error = "publisher-server: the root folder " + options_.root + " does not exist";
        return false;
    }
    if (!server_.set_mount_point("/", options_.root)) {
        error = "publisher-server: cannot serve " + options_.root;
        return false;
    }
    server_.set_file_extension_and_mimetype_mapping("json", "application/json");
    // The server takes ownership of the pool. Eight workers mean that eight stalled requests can
    // be held at once and a ninth waits for a free one.
    server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
    // One request per connection, so an idle client does not keep a worker busy.
    server_.set_keep_alive_max_count(1);
    // Runs before the mount point is consulted: Handled sends res as it stands, Unhandled lets the
    // file be served as usual.
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Counted on arrival, so a stalled request is included while it is still being held.
        ++answered_;
        switch (mode_.load()) {
            case PublisherMode::Stall: {
                const auto end = std::chrono::steady_clock::now() +
                                 std::chrono::milliseconds(static_cast<int64_t>(options_.stallSeconds * 1000));
                // Sleeps in short steps to notice stopping_; one long sleep would make Stop wait
                // for the full stall. The mode is read once per request, so SetMode does not
                // release requests already held here.
                while (!stopping_ && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                res.status = 504;
                return httplib::Server::HandlerResponse::Handled;
            }
            case PublisherMode::Fail:
                res.status = options_.failStatus;
                res.set_content("publisher-server: failing as told", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            case PublisherMode::BrokenJson: {
                // Every document comes cut off in the middle; other files as they are.
                std::string body;
                // Paths that do not end in ".json", and files that cannot be read, go on to the
                // mount point, which gives its normal answer, such as a 404.
                if (req.path.size() <= 5 || req.path.compare(req.path.size() - 5, 5, ".json") != 0 ||
                    !ReadServedFile(req.path, body))
                    return httplib::Server::HandlerResponse::Unhandled;
                // A 10-byte document becomes its first 5 bytes plus an opening brace and a quote.
                // Nothing added closes an object, so a document that is one no longer parses, and
                // an empty file turns into just those two characters.
                body.resize(body.size() / 2);
                res.set_content(body + "{\"", "application/json");
                return httplib::Server::HandlerResponse::Handled;
            }
            default: return httplib::Server::HandlerResponse::Unhandled;
        }
    });
    // Both branches end in the real port or -1. Binding here, before the thread starts, lets Start
    // report a port in use and makes port_ valid for Url.
    port_ = options_.port == 0 ? server_.bind_to_any_port(options_.host)
                               : (server_.bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0) {
        error = "publisher-server: cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // cpp-httplib 0.11 loses a stop() sent before its loop runs: wait for it.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The flag is set before the join, since stalled handlers wait for it and the thread cannot finish
// until they return. A second call, or one after a failed Start, finds no joinable thread and does
// nothing more.
void PublisherServer::Stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

// The path is appended unchanged, so it should begin with a slash; the port is only meaningful
// after Start has succeeded.
std::string PublisherServer::Url(const std::string& path) const {
    return "http://" + options_.host + ":" + std::to_string(port_) + path;
}

}  // namespace korveld
