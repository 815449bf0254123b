// Asynchronous GET requests over libcurl: a WebClient owns the worker thread that runs
// every transfer (curl multi); a WebRequest is the caller's handle to one of them.
#pragma once

#include "engine/net/WebResult.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace korveld {

namespace detail {
struct WebRequestState;
struct WebWorker;
}  // namespace detail

struct WebRequestSettings {
    long connectTimeoutMs = 10'000;          // until the connection is made
    long timeoutMs = 30'000;                 // whole transfer, connection included
    long maxRedirects = 5;                   // more than this fails as a ConnectionError
    size_t maxBodyBytes = 16 * 1024 * 1024;  // a bigger body aborts the transfer (DataProcessingError)
    // file:// addresses are fetched only when the caller sets this: tests and
    // content that ships with the game. Never for an address taken from a
    // downloaded document, or a document could make the game read local files.
    bool allowFileAddresses = false;
};

// Runs on the main thread with the finished result; never with InProgress.
using WebCallback = std::function<void(WebResult result)>;
// Runs on the worker thread after a successful transfer, before delivery: it may
// replace the body or turn the result into a DataProcessingError. It must not
// touch game state. An exception it throws becomes a DataProcessingError.
using BodyProcessor = std::function<void(WebResult& result)>;

// Handle to one request; copies share it. An empty handle does nothing.
class WebRequest {
public:
    WebRequest() = default;

    // A GET through WebClient::Default().
    static WebRequest Get(std::string url, WebCallback callback);

    // Once Abort returns, the callback never runs; the transfer is cancelled on the
    // worker and its result dropped. Call it from the main thread (where callbacks
    // run), so it never races a delivery. Aborting a finished request does nothing.
    void Abort();
    // True once the callback has run, the request was aborted, or its client shut down.
    bool Finished() const;
    const std::string& Url() const;

private:
    friend class WebClient;
    explicit WebRequest(std::shared_ptr<detail::WebRequestState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::WebRequestState> state_;
};

// Owns the worker thread and its transfers. Each result is delivered on the main
// thread through the ActionQueue that was current (MainThreadDispatcher::Queue())
// when its request started. Only http and https addresses are fetched, and file
// addresses where the settings allow them; any other fails at once (delivered on
// the next drain, never handed to curl) as a ConnectionError naming the refused
// scheme. Redirects may lead to http and https only, whatever the settings. Every
// failure is logged at error level on the main thread when delivered.
class WebClient {
public:
    explicit WebClient(WebRequestSettings defaults = {});
    ~WebClient();  // Shutdown()
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    WebRequest Get(std::string url, WebCallback callback);
    WebRequest Get(std::string url, const WebRequestSettings& settings, WebCallback callback,
                   BodyProcessor process = {});

    // Sends every later request for the origin `from` (scheme://host[:port], as
    // content names a server) to the origin `to` instead, path and query kept;
    // with `to` empty such requests fail at once as a ConnectionError saying the
    // origin is switched off. A run points the content's server at one of its
    // own, or at none, without touching the content. Routing `from` again
    // replaces its route.
    void RouteOrigin(std::string from, std::string to);

    // Cancels every pending transfer and joins the worker. From then on no callback
    // of this client runs, not even one whose result is already in a queue, and a
    // new Get is refused with an error line and no callback. Idempotent.
    void Shutdown();

    const WebRequestSettings& Defaults() const { return defaults_; }

    // In lockstep, a request's result is handed over at the first drain of the
    // main-thread queue after it started (the next frame), the main thread
    // waiting for the transfer if it has not finished: a scripted run then
    // sees every answer on the same frame, however fast the network answers.
    // For runs that must repeat (korveld-sim, recordings and replays); a slow
    // server holds that frame up to the request's timeout. Set before requests start.
    void SetLockstep(bool lockstep) { lockstep_ = lockstep; }

    // The process-wide client behind WebRequest::Get, started on first use and
    // shut down at exit.
    static WebClient& Default();

private:
    // The address a request goes to; empty with `refusal` set when its origin is switched off.
    std::string Routed(std::string url, std::string& refusal) const;

    WebRequestSettings defaults_;
    bool lockstep_ = false;
    std::shared_ptr<detail::WebWorker> worker_;
    mutable std::mutex routesMutex_;
    std::vector<std::pair<std::string, std::string>> routes_;  // from origin, to origin ("" = off)
};

}  // namespace korveld
