/*
 * Checks logging and the queue that hands work to another thread by what each leaves behind. Log
 * lines are read back through a LogCapture, which sees only what is logged while it lives, or from
 * a file once it has been closed. Queued actions run only inside Drain, on the thread that calls
 * it, so the tests compare counters and lists before and after each drain.
 */
#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

using namespace korveld;

TEST(Log, CaptureSeesLinesOfItsLifetimeWithTheirLevel) {
    Log::Info("before");
    LogCapture capture;
    Log::Warning("careful");
    Log::Error("broken");
    EXPECT_FALSE(capture.Contains("before"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "careful"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "broken"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(MainThreadDispatcher, RunsWorkPostedFromOtherThreadsInOrderOnDrain) {
    ActionQueue queue;
    std::vector<int> ran;
    std::thread worker([&] {
        // Takes i by value, since the loop variable is gone when the action runs. The list needs
        // no lock: only the draining thread appends to it.
        for (int i = 0; i < 100; ++i) queue.Enqueue([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.Drain(), 100);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
}

TEST(MainThreadDispatcher, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    ActionQueue queue;
    int second = 0;
    // The inner action is queued during the first drain and left for the second, so work that
    // posts itself again cannot keep one drain going forever.
    queue.Enqueue([&] { queue.Enqueue([&] { ++second; }); });
    queue.Drain();
    EXPECT_EQ(second, 0);
    queue.Drain();
    EXPECT_EQ(second, 1);
}

TEST(MainThreadDispatcher, AFailingActionIsLoggedAndTheRestStillRun) {
    ActionQueue queue;
    LogCapture capture;
    int ran = 0;
    queue.Enqueue([] { throw std::runtime_error("boom"); });
    queue.Enqueue([&] { ++ran; });
    // The exception must stay inside Drain: it becomes an error line and the next action still
    // runs.
    queue.Drain();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
}

TEST(Log, LinesGoToTheLogFileWithTheirLevel) {
    std::string path = ::testing::TempDir() + "korveld-log-test.log";
    // Lines left by an earlier run would otherwise satisfy the searches below.
    std::remove(path.c_str());
    Log::OpenFile(path);
    Log::Info("engine started");
    Log::Error("store unreadable");
    Log::OpenFile("");  // closes and flushes
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[info] engine started"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("[error] store unreadable"), std::string::npos) << text.str();
}
