/*
 * Runs WebClient against a loopback HTTP server and checks what a callback receives, on which
 * thread and when. A worker does the transfer, the result waits in the queue that was current when
 * the request began, and the callback runs once the test thread drains that queue. A test
 * therefore has to wait or drain before it reads what was recorded. Refused addresses and
 * switched-off origins take the same way through the queue, while aborted requests and those cut
 * off by a shutdown never call back.
 */
#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace korveld;
using korveld::test::LoopbackServer;
using korveld::test::RefusingPort;
using korveld::test::ScopedQueue;

namespace {

// The calls are counted rather than flagged: 0 is what the waits poll for, and a result delivered
// twice would show as 2.
struct Received {
    int calls = 0;
    bool onMainThread = false;
    WebResult result;
};

// The callback keeps a reference, so the Received must outlive the request unless that is aborted
// or shut down. The thread id is taken when Record is called, not when the callback runs, so
// Record has to be called on the main thread.
WebCallback Record(Received& into) {
    return [&into, main = std::this_thread::get_id()](WebResult result) {
        ++into.calls;
        into.onMainThread = std::this_thread::get_id() == main;
        into.result = std::move(result);
    };
}

void Routes(httplib::Server& s, LoopbackServer& self) {
    s.Get("/hello",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("hello, driver", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    });
    // Hold keeps this handler from answering, so a request to it ends by its timeout, an abort or
    // a shutdown unless the test releases the server.
    s.Get("/slow", [&self](const httplib::Request&, httplib::Response& res) {
        self.Hold();
        res.set_content("too late", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(10'000, 'x'), "application/octet-stream");
    });
    // No Content-Length: only counting the bytes as they arrive can stop it.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            const std::string chunk(1000, 'y');
            sink.write(chunk.data(), chunk.size());
            // The provider is called again with the offset moved on by what was written: 0, 1000
            // and so on. At 9000 the sum reaches 10,000 and the stream ends, after ten chunks.
            if (offset + chunk.size() >= 10'000) sink.done();
            return true;
        });
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // The route points at itself, so only a limit on redirects ends the request.
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/to-file",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    s.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("echo " + req.get_param_value("n"), "text/plain");
    });
}

// The tests copy these settings and tighten single fields. File addresses are left at their
// default, which is to refuse them; the file test depends on that.
WebRequestSettings FastSettings() {
    WebRequestSettings s;
    s.connectTimeoutMs = 2000;
    s.timeoutMs = 5000;
    return s;
}

// For local content: file addresses allowed.
WebRequestSettings LocalSettings() {
    WebRequestSettings s = FastSettings();
    s.allowFileAddresses = true;
    return s;
}

class WebRequestTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the client goes first, while the server and the
    // queue it uses still exist.
    ScopedQueue queue;
    LoopbackServer server{Routes};
    WebClient client{FastSettings()};
};

}  // namespace

TEST_F(WebRequestTest, GetDeliversTheBodyOnTheMainThreadOnlyWhenTheQueueIsDrained) {
    Received got;
    WebRequest request = client.Get(server.Url("/hello"), Record(got));

    // WaitPending returns once the result is queued but does not run it. DrainUntil would run the
    // callback and close the gap that the next two checks look at.
    ASSERT_TRUE(queue.WaitPending());
    EXPECT_EQ(got.calls, 0) << "the worker must not run the callback itself";
    // The transfer is over by now, yet the request counts as finished only once its result has
    // been delivered.
    EXPECT_FALSE(request.Finished());

    queue->Drain();
    ASSERT_EQ(got.calls, 1);
    EXPECT_TRUE(got.onMainThread);
    EXPECT_EQ(got.result.result, WebResult::Success);
    EXPECT_EQ(got.result.responseCode, 200);
    EXPECT_EQ(got.result.body, "hello, driver");
    EXPECT_TRUE(got.result.error.empty());
    EXPECT_TRUE(request.Finished());
}

TEST_F(WebRequestTest, FailuresArriveClassifiedWithTheirTextAndAreLogged) {
    RefusingPort refusing;
    WebRequestSettings quick = FastSettings();
    quick.timeoutMs = 300;
    WebRequestSettings small = FastSettings();
    small.maxBodyBytes = 1000;
    WebRequestSettings fewRedirects = FastSettings();
    fewRedirects.maxRedirects = 3;

    // The fragment only has to occur somewhere in the error, but the body must match exactly. An
    // empty body therefore demands that bytes received before a failure are not handed on.
    struct Case {
        const char* name;
        std::string url;
        WebRequestSettings settings;
        WebResult::Result expected;
        long responseCode;  // -1: not checked
        std::string fragment;
        std::string body;
    };
    // The curl numbers are libcurl's own: 7 could not connect, 28 timed out, 47 too many
    // redirects, 37 could not read a file, 1 unsupported protocol. A 404 is a complete answer and
    // keeps its body, while a transfer stopped at the size limit delivers none of it.
    const Case cases[] = {
        {"not found", server.Url("/missing"), FastSettings(), WebResult::ProtocolError, 404, "HTTP status 404",
         "no such page"},
        {"refused", refusing.Url("/"), FastSettings(), WebResult::ConnectionError, 0, "curl error 7", ""},
        {"timeout", server.Url("/slow"), quick, WebResult::ConnectionError, 0, "curl error 28", ""},
        {"body over limit", server.Url("/big"), small, WebResult::DataProcessingError, -1, "limit of 1000 bytes", ""},
        {"chunked body over limit", server.Url("/big-chunked"), small, WebResult::DataProcessingError, 200,
         "limit of 1000 bytes", ""},
        {"redirect loop", server.Url("/loop"), fewRedirects, WebResult::ConnectionError, -1, "curl error 47", ""},
        {"missing file", "file:///nonexistent-korveld-dir/none.json", LocalSettings(), WebResult::ConnectionError, 0,
         "curl error 37", ""},
        // Whatever the request allows, a server cannot send it to a local file.
        {"redirect to a file", server.Url("/to-file"), LocalSettings(), WebResult::ConnectionError, -1, "curl error 1",
         ""},
    };

    // All at once: the worker must keep concurrent transfers apart.
    LogCapture log;
    // Sized once before any request starts, because Record holds references to the elements and a
    // growing vector would move them.
    std::vector<Received> got(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) client.Get(cases[i].url, cases[i].settings, Record(got[i]));
    ASSERT_TRUE(queue.DrainUntil([&] {
        for (const Received& r : got)
            if (r.calls == 0) return false;
        return true;
    }));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The wait above is satisfied by one or more calls, so exactly one has to be checked here.
        EXPECT_EQ(got[i].calls, 1);
        EXPECT_TRUE(got[i].onMainThread);
        EXPECT_EQ(got[i].result.result, c.expected) << ToString(got[i].result.result) << ": " << got[i].result.error;
        if (c.responseCode >= 0) {
            EXPECT_EQ(got[i].result.responseCode, c.responseCode);
        }
        EXPECT_NE(got[i].result.error.find(c.fragment), std::string::npos) << got[i].result.error;
        EXPECT_EQ(got[i].result.body, c.body);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.url)) << "the failure must be logged with its address";
    }
}

TEST_F(WebRequestTest, RedirectsAreFollowedToTheFinalBody) {
    Received got;
    client.Get(server.Url("/redirect"), Record(got));
    ASSERT_TRUE(queue.DrainUntil([&] { return got.calls > 0; }));
    EXPECT_EQ(got.result.result, WebResult::Success);
    // The status is that of the last answer, not of the redirect that led to it.
    EXPECT_EQ(got.result.responseCode, 200);
    EXPECT_EQ(got.result.body, "hello, driver");
}

TEST_F(WebRequestTest, ManyConcurrentRequestsEachGetTheirOwnBody) {
    // The test server accepts a backlog of only 5 connections; more would wait on SYN retries.
    constexpr int kCount = 5;
    std::vector<Received> got(kCount);
    // Each request carries its own number, so number 3 must come back as "echo 3". With equal
    // bodies, answers swapped between transfers would go unnoticed.
    for (int i = 0; i < kCount; ++i) client.Get(server.Url("/echo?n=" + std::to_string(i)), Record(got[i]));
    ASSERT_TRUE(queue.DrainUntil([&] {
        for (const Received& r : got)
            if (r.calls == 0) return false;
        return true;
    }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(got[i].calls, 1);
        EXPECT_EQ(got[i].result.body, "echo " + std::to_string(i));
    }
}

TEST_F(WebRequestTest, FileAddressesAreReadOnlyWhenTheRequestAllowsThem) {
    // The process id keeps test runs going on at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() / ("korveld-web-" + std::to_string(::getpid()) + ".txt");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a request can read it.
    std::ofstream(path) << "local document";
    Received allowed, plain, byDefault;
    client.Get("file://" + path.string(), LocalSettings(), Record(allowed));
    client.Get("file://" + path.string(), FastSettings(), Record(plain));
    // This one goes through the static Get with no settings, and its upper-case scheme shows that
    // the check ignores case.
    WebRequest::Get("FILE://" + path.string(), Record(byDefault));
    ASSERT_TRUE(queue.DrainUntil([&] { return allowed.calls > 0 && plain.calls > 0 && byDefault.calls > 0; }));
    // Removed only after all three requests are done, since the allowed one has to read it.
    std::filesystem::remove(path);
    EXPECT_EQ(allowed.result.result, WebResult::Success) << allowed.result.error;
    EXPECT_EQ(allowed.result.body, "local document");
    for (const Received* refused : {&plain, &byDefault}) {
        EXPECT_EQ(refused->result.result, WebResult::ConnectionError);
        EXPECT_NE(refused->result.error.find("file addresses are not fetched"), std::string::npos)
            << refused->result.error;
        EXPECT_TRUE(refused->result.body.empty());
    }
}

TEST_F(WebRequestTest, RefusedAddressesFailAtOnceWithoutReachingCurl) {
    const std::string port = std::to_string(server.Port());
    // The expected texts fix how a scheme is recognised: it is reported in lower case,
    // "javascript:" counts as one even without slashes, and a host followed by a port does not.
    // The last address holds a line break, which in HTTP would end the request line and start a
    // header.
    const struct {
        std::string url;
        std::string fragment;
    } cases[] = {
        {"ftp://127.0.0.1:" + port + "/file", "unsupported scheme 'ftp'"},
        {"GOPHER://127.0.0.1:" + port + "/", "unsupported scheme 'gopher'"},
        {"javascript:alert(1)", "unsupported scheme 'javascript'"},
        {"127.0.0.1:" + port + "/hello", "no scheme"},
        {"", "empty address"},
        {server.Url("/hel lo"), "space or a control character"},
        {server.Url("/hello\r\nX-Injected: 1"), "space or a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Received got;
        WebRequest request = client.Get(c.url, Record(got));
        // Queued before Get returned: the worker never saw it.
        EXPECT_EQ(queue->Pending(), 1u);
        // Even an immediate refusal is not reported from inside Get, so callers can rely on the
        // callback running later, from the queue.
        EXPECT_EQ(got.calls, 0);
        queue->Drain();
        ASSERT_EQ(got.calls, 1);
        EXPECT_EQ(got.result.result, WebResult::ConnectionError);
        EXPECT_NE(got.result.error.find(c.fragment), std::string::npos) << got.result.error;
        EXPECT_TRUE(request.Finished());
    }
}

TEST_F(WebRequestTest, ARoutedOriginReachesItsReplacementOrNothing) {
    // The content names a server that is not there; the run points it at ours.
    const std::string content = "http://127.0.0.1:1";
    // Only the origin is replaced. The path and query are kept, so /echo?n=7 arrives at the test
    // server and answers "echo 7".
    client.RouteOrigin(content, server.Url(""));
    Received routed;
    client.Get(content + "/echo?n=7", Record(routed));
    ASSERT_TRUE(queue.DrainUntil([&] { return routed.calls > 0; }));
    EXPECT_EQ(routed.result.result, WebResult::Success) << routed.result.error;
    EXPECT_EQ(routed.result.body, "echo 7");

    // Only that exact origin is routed: a longer port is another server.
    Received other;
    // This address begins with the routed one, character for character, so a plain prefix
    // comparison would wrongly route it.
    client.Get("http://127.0.0.1:10/hello", Record(other));
    ASSERT_TRUE(queue.DrainUntil([&] { return other.calls > 0; }));
    EXPECT_EQ(other.result.result, WebResult::ConnectionError);
    EXPECT_EQ(other.result.error.find("switched off"), std::string::npos) << other.result.error;

    // Switched off: fails at once, before any transfer, and says why.
    client.RouteOrigin(content + "/", "");
    // The second RouteOrigin call replaced the first for the same origin. Its trailing slash makes
    // no difference, and the error names the origin without it.
    Received off;
    client.Get(content + "/echo?n=8", Record(off));
    EXPECT_EQ(queue->Pending(), 1u);
    queue->Drain();
    ASSERT_EQ(off.calls, 1);
    EXPECT_EQ(off.result.result, WebResult::ConnectionError);
    EXPECT_NE(off.result.error.find("requests to http://127.0.0.1:1 are switched off"), std::string::npos)
        << off.result.error;
}

TEST_F(WebRequestTest, AnAbortedRequestNeverRunsItsCallback) {
    Received inFlight;
    WebRequest slow = client.Get(server.Url("/slow"), Record(inFlight));
    slow.Abort();
    // Abort finishes the request at once, although the server is still holding the answer.
    EXPECT_TRUE(slow.Finished());

    // Aborted after the worker finished but before the queue was drained.
    Received delivered;
    WebRequest fast = client.Get(server.Url("/hello"), Record(delivered));
    // Waiting here places the abort between queueing and delivery, so the result already in the
    // queue must be dropped when it is drained.
    ASSERT_TRUE(queue.WaitPending());
    fast.Abort();

    // The held handler may now answer, and the draining that follows gives a stray callback time
    // to run. Without both, the zero counts would prove little.
    server.Release();
    queue.DrainFor(std::chrono::milliseconds(300));
    EXPECT_EQ(inFlight.calls, 0);
    EXPECT_EQ(delivered.calls, 0);

    // The client is still usable afterwards.
    Received after;
    client.Get(server.Url("/hello"), Record(after));
    ASSERT_TRUE(queue.DrainUntil([&] { return after.calls > 0; }));
    EXPECT_EQ(after.result.body, "hello, driver");
}

TEST_F(WebRequestTest, ShutdownCancelsEverythingAndNoCallbackRunsAfterIt) {
    // Records which thread destroys it, and so where the callback that owns it is let go.
    struct Witness {
        explicit Witness(std::thread::id* where) : destroyedOn(where) {}
        std::thread::id* destroyedOn;
        ~Witness() { *destroyedOn = std::this_thread::get_id(); }
    };
    std::thread::id witnessDestroyedOn;
    auto witness = std::make_shared<Witness>(&witnessDestroyedOn);

    Received queued, inFlight;
    WebRequest done = client.Get(server.Url("/hello"), Record(queued));
    ASSERT_TRUE(queue.WaitPending());
    // After the move only the callback owns the witness, so the witness dies with the callback's
    // last copy.
    WebRequest slow = client.Get(server.Url("/slow"),
                                 [witness = std::move(witness), &inFlight](WebResult r) { Record(inFlight)(r); });

    client.Shutdown();  // returns without waiting for the held handler
    EXPECT_TRUE(done.Finished());
    EXPECT_TRUE(slow.Finished());
    // A default thread id equals that of no running thread, so this also fails if the callback is
    // still alive after Shutdown.
    EXPECT_EQ(witnessDestroyedOn, std::this_thread::get_id()) << "callbacks are dropped on the main thread";

    LogCapture log;
    Received late;
    // Get still returns a handle after shutdown, but an already finished one. Unlike a refused
    // address, this failure is only logged and never reaches the callback.
    WebRequest refused = client.Get(server.Url("/hello"), Record(late));
    EXPECT_TRUE(refused.Finished());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "shut down"));

    queue.DrainFor(std::chrono::milliseconds(100));
    EXPECT_EQ(queued.calls, 0) << "a result already queued must not be delivered after shutdown";
    EXPECT_EQ(inFlight.calls, 0);
    EXPECT_EQ(late.calls, 0);
    client.Shutdown();  // a second shutdown is harmless
}

TEST_F(WebRequestTest, ResultsGoToTheQueueCurrentWhenTheRequestStarted) {
    Received got;
    client.Get(server.Url("/hello"), Record(got));
    ScopedQueue next;  // a new world installed while the request runs
    // The new queue is current by now, but the fixture's queue is the one drained, because the
    // request was bound to it when Get was called.
    ASSERT_TRUE(queue.DrainUntil([&] { return got.calls > 0; }));
    EXPECT_EQ(next->Pending(), 0u);
    EXPECT_EQ(got.result.body, "hello, driver");
}

TEST_F(WebRequestTest, TheDefaultClientServesTheStaticGet) {
    Received got;
    // No client is named here, yet the result arrives in the fixture's queue: the queue is chosen
    // per request and does not belong to a client.
    WebRequest::Get(server.Url("/hello"), Record(got));
    ASSERT_TRUE(queue.DrainUntil([&] { return got.calls > 0; }));
    EXPECT_EQ(got.result.result, WebResult::Success);
    EXPECT_TRUE(got.onMainThread);
}
