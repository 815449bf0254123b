// [SECTION] shared request state
// [SECTION] worker: one thread running every transfer with curl multi
// [SECTION] WebRequest handle
// [SECTION] WebClient
#include "engine/net/WebRequest.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace korveld {
namespace detail {

// [SECTION] shared request state

// Shared by the handle, the worker's transfer and the pending delivery. The
// callback is only ever taken out (and so destroyed) on the main thread, by a
// delivery, an abort or a shutdown, so whatever it captured dies where it lives.
struct WebRequestState {
    explicit WebRequestState(std::string address) : url(std::move(address)) {}

    const std::string url;
    std::atomic<bool> finished{false};
    std::atomic<bool> aborted{false};
    std::shared_ptr<const std::atomic<bool>> clientOpen;  // false once the client shut down
    std::weak_ptr<WebWorker> worker;

    bool Open() const { return clientOpen && clientOpen->load(); }

    WebCallback TakeCallback() {
        std::lock_guard lock(mutex);
        return std::exchange(callback, WebCallback{});
    }

    std::mutex mutex;
    WebCallback callback;

    // In lockstep the worker leaves the result here and the main thread waits for it.
    bool lockstep = false;
    std::optional<WebResult> ready;
    std::condition_variable readyChanged;
};

namespace {

// On the main thread: the result reaches the caller, unless it aborted or the client shut down.
void Hand(WebRequestState& state, WebResult result) {
    WebCallback callback = state.TakeCallback();
    if (state.aborted || !state.Open()) return;
    state.finished = true;
    if (result.result != WebResult::Success)
        Log::Error("web request " + PrintableUrl(state.url) + " failed (" + ToString(result.result) +
                   "): " + result.error);
    if (callback) callback(std::move(result));
}

void Deliver(const std::shared_ptr<ActionQueue>& queue, std::shared_ptr<WebRequestState> state, WebResult result) {
    if (state->lockstep) {
        {
            std::lock_guard lock(state->mutex);
            state->ready = std::move(result);
        }
        state->readyChanged.notify_all();
        return;
    }
    queue->Enqueue(
        [state = std::move(state), result = std::move(result)]() mutable { Hand(*state, std::move(result)); });
}

// Lockstep: the first drain after the request started waits for its transfer
// and hands the result over, so it lands on the same frame whatever the network's pace.
void HandInLockstep(const std::shared_ptr<ActionQueue>& queue, std::shared_ptr<WebRequestState> state) {
    queue->Enqueue([state = std::move(state)] {
        if (state->aborted || !state->Open()) return;
        std::optional<WebResult> result;
        {
            std::unique_lock lock(state->mutex);
            state->readyChanged.wait(lock, [&] { return state->ready.has_value(); });
            result = std::move(state->ready);
        }
        Hand(*state, std::move(*result));
    });
}

WebResult Failure(WebResult::Result kind, std::string error) {
    WebResult result;
    result.result = kind;
    result.error = std::move(error);
    return result;
}

// Empty when the address may be handed to curl.
std::string CheckAddress(const std::string& url, bool allowFile) {
    if (url.empty()) return "empty address";
    if (HasSpaceOrControl(url)) return "address contains a space or a control character";
    const std::string scheme = UrlScheme(url);
    if (scheme.empty()) return "address has no scheme";
    if (scheme == "file" && !allowFile)
        return "file addresses are not fetched unless the request allows them (allowFileAddresses)";
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return "unsupported scheme '" + scheme + "': only http and https addresses are fetched";
    return {};
}

std::string CurlError(CURLcode code, const char* detail) {
    std::string text = "curl error " + std::to_string(static_cast<int>(code)) + ": " + curl_easy_strerror(code);
    if (detail && *detail) text += std::string(" (") + detail + ")";
    return text;
}

}  // namespace

// [SECTION] worker: one thread running every transfer with curl multi

// Owned by the worker thread from the moment it is queued.
struct Transfer {
    std::shared_ptr<WebRequestState> state;
    std::shared_ptr<ActionQueue> queue;  // the queue current when the request started
    WebRequestSettings settings;
    BodyProcessor process;

    CURL* easy = nullptr;
    bool added = false;  // attached to the multi handle
    curl_slist* headers = nullptr;
    std::string body;
    bool overLimit = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct WebWorker {
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(true);
    std::thread thread;

    std::mutex mutex;  // guards everything below; multi itself is used by the worker alone
    CURLM* multi = nullptr;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<std::unique_ptr<Transfer>> leftovers;  // cancelled at shutdown, callbacks not yet dropped

    void Wake() {
        std::lock_guard lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }

    void Run();
    std::string Start(Transfer& t);
    void Finish(Transfer& t, CURLcode code);
    void Release(Transfer& t);
};

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.body.size() + n > t.settings.maxBodyBytes) {
        t.overLimit = true;
        return 0;  // anything but n makes curl abort with CURLE_WRITE_ERROR
    }
    t.body.append(data, n);
    return n;
}

}  // namespace

std::string WebWorker::Start(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return "curl_easy_init failed";
    // Without an empty Expect header curl waits up to a second for "100 Continue"
    // before sending a body; GETs send none today, but the handshake stays off.
    t.headers = curl_slist_append(nullptr, "Expect:");
    if (!t.headers) return "curl_slist_append failed";
    const WebRequestSettings& s = t.settings;
    const CURLcode codes[] = {
        curl_easy_setopt(t.easy, CURLOPT_URL, t.state->url.c_str()),
        curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorBuffer),
        curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &WriteBody),
        curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t),
        curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L),
        // The second fence: curl itself refuses what CheckAddress let through by mistake.
        curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, s.allowFileAddresses ? "http,https,file" : "http,https"),
        curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, s.maxRedirects),
        curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs),
        curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, s.timeoutMs),
        curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBodyBytes)),
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers),
        curl_easy_setopt(t.easy, CURLOPT_ACCEPT_ENCODING, ""),
        curl_easy_setopt(t.easy, CURLOPT_USERAGENT, "Korveld"),
    };
    for (CURLcode code : codes)
        if (code != CURLE_OK) return CurlError(code, nullptr);
    const CURLMcode added = curl_multi_add_handle(multi, t.easy);
    if (added != CURLM_OK) return std::string("curl_multi_add_handle failed: ") + curl_multi_strerror(added);
    t.added = true;
    return {};
}

void WebWorker::Release(Transfer& t) {
    if (t.easy) {
        if (t.added) curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
    }
    t.easy = nullptr;
    t.added = false;
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
}

void WebWorker::Finish(Transfer& t, CURLcode code) {
    WebResult result;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
    if (t.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        result.result = WebResult::DataProcessingError;
        result.error =
            "response exceeds the limit of " + std::to_string(t.settings.maxBodyBytes) + " bytes; transfer aborted";
    } else if (code != CURLE_OK) {
        result.result = WebResult::ConnectionError;
        result.error = CurlError(code, t.errorBuffer);
    } else if (result.responseCode >= 400) {
        result.result = WebResult::ProtocolError;
        result.error = "HTTP status " + std::to_string(result.responseCode);
        result.body = std::move(t.body);
    } else {
        result.result = WebResult::Success;
        result.body = std::move(t.body);
        if (t.process) {
            try {
                t.process(result);
            } catch (const std::exception& e) {
                result =
                    Failure(WebResult::DataProcessingError, std::string("processing the body failed: ") + e.what());
            } catch (...) {
                result =
                    Failure(WebResult::DataProcessingError, "processing the body failed with an unknown exception");
            }
        }
    }
    Deliver(t.queue, t.state, std::move(result));
}

// The worker never logs: every outcome travels to the main thread with its text,
// and nothing here depends on objects that static destruction may already have ended.
void WebWorker::Run() {
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> arrived;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            arrived.swap(incoming);
        }
        for (auto& t : arrived) {
            if (t->state->aborted) continue;
            std::string error = Start(*t);
            if (error.empty()) {
                active.push_back(std::move(t));
            } else {
                Release(*t);
                Deliver(t->queue, t->state, Failure(WebResult::ConnectionError, std::move(error)));
            }
        }
        for (auto it = active.begin(); it != active.end();) {
            if ((*it)->state->aborted) {
                Release(**it);
                it = active.erase(it);
            } else {
                ++it;
            }
        }

        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;  // msg dies with the handle's removal
            auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t->easy == easy; });
            if (it == active.end()) continue;
            Finish(**it, code);
            Release(**it);
            active.erase(it);
        }
        if (mc == CURLM_OK) mc = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        if (mc != CURLM_OK) {
            // The multi handle is unusable: fail what it holds rather than spin on it.
            for (auto& t : active) {
                Release(*t);
                Deliver(
                    t->queue, t->state,
                    Failure(WebResult::ConnectionError, std::string("curl multi failed: ") + curl_multi_strerror(mc)));
            }
            active.clear();
        }
    }
    for (auto& t : active) Release(*t);
    std::lock_guard lock(mutex);
    for (auto& t : active) leftovers.push_back(std::move(t));
}

}  // namespace detail

// [SECTION] WebRequest handle

WebRequest WebRequest::Get(std::string url, WebCallback callback) {
    return WebClient::Default().Get(std::move(url), std::move(callback));
}

void WebRequest::Abort() {
    if (!state_) return;
    state_->aborted = true;
    state_->finished = true;
    state_->TakeCallback();
    if (auto worker = state_->worker.lock()) worker->Wake();
}

bool WebRequest::Finished() const { return !state_ || state_->finished || !state_->Open(); }

const std::string& WebRequest::Url() const {
    static const std::string none;
    return state_ ? state_->url : none;
}

// [SECTION] WebClient

WebClient::WebClient(WebRequestSettings defaults)
    : defaults_(defaults), worker_(std::make_shared<detail::WebWorker>()) {
    static std::once_flag curlReady;
    static CURLcode globalInit = CURLE_OK;
    std::call_once(curlReady, [] { globalInit = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (globalInit != CURLE_OK) {
        Log::Error(std::string("web requests unavailable: curl_global_init failed: ") + curl_easy_strerror(globalInit));
        return;
    }
    worker_->multi = curl_multi_init();
    if (!worker_->multi) {
        Log::Error("web requests unavailable: curl_multi_init failed");
        return;
    }
    try {
        worker_->thread = std::thread([worker = worker_.get()] { worker->Run(); });
    } catch (const std::system_error& e) {
        Log::Error(std::string("web requests unavailable: cannot start the worker thread: ") + e.what());
        curl_multi_cleanup(worker_->multi);
        worker_->multi = nullptr;
    }
}

WebClient::~WebClient() { Shutdown(); }

WebRequest WebClient::Get(std::string url, WebCallback callback) {
    return Get(std::move(url), defaults_, std::move(callback));
}

WebRequest WebClient::Get(std::string url, const WebRequestSettings& settings, WebCallback callback,
                          BodyProcessor process) {
    std::string routeRefusal;
    auto state = std::make_shared<detail::WebRequestState>(Routed(std::move(url), routeRefusal));
    state->clientOpen = worker_->open;
    state->worker = worker_;
    state->callback = std::move(callback);
    state->lockstep = lockstep_;
    if (!worker_->open->load()) {
        Log::Error("web client is shut down; request for " + PrintableUrl(state->url) + " dropped");
        state->finished = true;
        state->TakeCallback();
        return WebRequest(std::move(state));
    }
    std::shared_ptr<ActionQueue> queue = MainThreadDispatcher::Queue();
    if (state->lockstep) detail::HandInLockstep(queue, state);
    std::string refusal = routeRefusal.empty() ? detail::CheckAddress(state->url, settings.allowFileAddresses)
                                               : std::move(routeRefusal);
    if (refusal.empty() && !worker_->thread.joinable()) refusal = "web requests unavailable: curl did not start";
    if (!refusal.empty()) {
        detail::Deliver(queue, state, detail::Failure(WebResult::ConnectionError, std::move(refusal)));
        return WebRequest(std::move(state));
    }
    auto transfer = std::make_unique<detail::Transfer>();
    transfer->state = state;
    transfer->queue = std::move(queue);
    transfer->settings = settings;
    transfer->process = std::move(process);
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(std::move(transfer));
        if (worker_->multi) curl_multi_wakeup(worker_->multi);
    }
    return WebRequest(std::move(state));
}

void WebClient::RouteOrigin(std::string from, std::string to) {
    while (!from.empty() && from.back() == '/') from.pop_back();
    while (!to.empty() && to.back() == '/') to.pop_back();
    std::lock_guard lock(routesMutex_);
    for (auto& route : routes_)
        if (route.first == from) {
            route.second = std::move(to);
            return;
        }
    routes_.emplace_back(std::move(from), std::move(to));
}

std::string WebClient::Routed(std::string url, std::string& refusal) const {
    std::lock_guard lock(routesMutex_);
    for (const auto& [from, to] : routes_) {
        if (from.empty() || url.compare(0, from.size(), from) != 0) continue;
        // The origin must end where the address's origin ends: http://host:87 is not http://host:8765.
        if (url.size() > from.size() && url[from.size()] != '/' && url[from.size()] != '?' &&
            url[from.size()] != '#')
            continue;
        if (to.empty()) {
            refusal = "requests to " + from + " are switched off for this run";
            return url;
        }
        return to + url.substr(from.size());
    }
    return url;
}

void WebClient::Shutdown() {
    detail::WebWorker& w = *worker_;
    if (!w.open->exchange(false)) return;
    {
        std::lock_guard lock(w.mutex);
        w.stopping = true;
        if (w.multi) curl_multi_wakeup(w.multi);
    }
    if (w.thread.joinable()) w.thread.join();
    std::vector<std::unique_ptr<detail::Transfer>> cancelled;
    {
        std::lock_guard lock(w.mutex);
        cancelled.swap(w.incoming);
        for (auto& t : w.leftovers) cancelled.push_back(std::move(t));
        w.leftovers.clear();
        if (w.multi) curl_multi_cleanup(w.multi);
        w.multi = nullptr;
    }
    for (auto& t : cancelled) {
        t->state->finished = true;
        t->state->TakeCallback();
    }
}

WebClient& WebClient::Default() {
    static WebClient client;
    return client;
}

}  // namespace korveld
