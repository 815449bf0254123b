// Sequences: their clocks, their owners and their stop handles.
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// The component most of these tests run their sequences on. Its coroutines leave their traces in
// log and steps, which the tests read between steps of the world.
struct Host : Component {
    std::vector<std::string> log;
    int steps = 0;

    // Both parameters are taken by value because the coroutine lives on after the call that made
    // it; a reference to the caller's temporary would dangle once the sequence is suspended.
    Sequence Timed(Wait w, std::string tag) {
        co_await std::move(w);
        log.push_back(tag);
    }
    // Never returns by itself, so it ends only when something stops it; that makes it the probe
    // for stopping and for counting resumes.
    Sequence Counter(double every) {
        while (true) {
            co_await Seconds(every);
            ++steps;
        }
    }
    Sequence Inner() {
        log.push_back("inner start");
        co_await Seconds(1);
        log.push_back("inner end");
    }
    // Awaiting Inner runs it at once up to its own first wait, and Outer goes on only when Inner
    // has finished.
    Sequence Outer() {
        log.push_back("outer start");
        co_await Inner();
        log.push_back("outer end");
    }
    Sequence Failing() {
        co_await NextFrame();
        throw std::runtime_error("crane cable snapped");
    }
};

struct Sequences : ::testing::Test {
    // Members are initialised in the order they are declared, so the world exists before host is
    // created in it.
    TestWorld world;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    bool Ran(const std::string& tag) const {
        return std::find(host->log.begin(), host->log.end(), tag) != host->log.end();
    }
};

}  // namespace

TEST_F(Sequences, RunSynchronouslyToTheirFirstWaitThenResumeInLaterFrames) {
    host->StartSequence(host->Outer());
    // No frame has run yet: both starts are logged inside StartSequence itself.
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer start", "inner start"}));
    // 0.95 s is short of Inner's one second; another 0.1 s makes 1.05 s, which ends Inner and with
    // it Outer.
    world.Step(0.95);
    EXPECT_FALSE(Ran("inner end"));
    world.Step(0.1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(Sequences, SecondsWaitsTheScaledClock) {
    auto h = host->StartSequence(host->Timed(Seconds(2), "done"));
    // Stops just short of the two seconds; the 0.05 s that follow bring the clock to 2.03 s.
    world.Step(1.98);
    EXPECT_FALSE(Ran("done"));
    EXPECT_TRUE(h.IsRunning());
    world.Step(0.05);
    EXPECT_TRUE(Ran("done"));
    EXPECT_FALSE(h.IsRunning());
}

// Which waits a zero time scale freezes: scaled seconds and fixed steps stand
// still; real seconds, frames, end of frame and conditions go on.
TEST_F(Sequences, TimeScaleZeroFreezesOnlyScaledWaitsAndFixedSteps) {
    struct Case {
        const char* tag;
        Wait wait;
        bool runsWhilePaused;
    };
    std::vector<Case> cases;
    cases.push_back({"seconds", Seconds(0.5), false});
    cases.push_back({"fixed", FixedStep(), false});
    cases.push_back({"real", RealSeconds(0.5), true});
    cases.push_back({"frame", NextFrame(), true});
    cases.push_back({"end", EndOfFrame(), true});
    // This condition depends on the number of frames, which goes on growing while scaled time
    // stands still.
    cases.push_back({"until", Until([] { return Time::frameCount() >= 3; }), true});
    // Set before the sequences start, so that all of them begin their wait with the clock already
    // frozen.
    Time::SetTimeScale(0);
    // Each wait is copied out of the table, because the coroutine moves its own parameter into the
    // co_await.
    for (auto& c : cases) host->StartSequence(host->Timed(c.wait, c.tag));
    world.Step(1.0);
    for (auto& c : cases) EXPECT_EQ(Ran(c.tag), c.runsWhilePaused) << c.tag;
    Time::SetTimeScale(1);
    // The scaled 0.5 s wait still has its full length left, since no scaled time passed during the
    // pause; 0.6 s covers it.
    world.Step(0.6);
    for (auto& c : cases) EXPECT_TRUE(Ran(c.tag)) << c.tag;
}

TEST_F(Sequences, AZeroWaitNeverResumesInTheFrameThatAskedForIt) {
    host->StartSequence(host->Timed(Seconds(0), "zero"));
    host->StartSequence(host->Timed(RealSeconds(0), "realzero"));
    EXPECT_FALSE(Ran("zero"));
    // One frame is enough for both clocks: a zero wait is put off to the next frame and no
    // further.
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Ran("zero"));
    EXPECT_TRUE(Ran("realzero"));
}

TEST_F(Sequences, EndOfFrameResumesInTheSameFrameAfterLateUpdate) {
    // Writes into the host's log, so that its place relative to the sequence's "end" can be read
    // from one list.
    struct Late : Component {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    auto* late = host->gameObject().AddComponent<Late>();
    late->log = &host->log;
    struct Starter : Component {
        Host* host;
        bool once = false;
        void Update() override {
            // The sequence is started during Update, so the same frame still has its LateUpdate
            // and its end ahead of it.
            if (!once) host->StartSequence(host->Timed(EndOfFrame(), "end"));
            once = true;
        }
    };
    GameObject::Create("S")->AddComponent<Starter>()->host = host;
    // Only one frame runs, so an EndOfFrame wait that slipped to the next frame would leave "end"
    // out of the log.
    world.Frame(1.0 / 60);
    EXPECT_EQ(host->log, (std::vector<std::string>{"late", "end"}));
}

TEST_F(Sequences, DeactivatingTheHostStopsItsSequencesButDisablingTheComponentDoesNot) {
    host->StartSequence(host->Counter(0.1));
    // Five periods of 0.1 s fit into 0.55 s; the spare half period keeps the count clear of frame
    // rounding.
    world.Step(0.55);
    EXPECT_EQ(host->steps, 5);
    host->SetEnabled(false);
    // The clock is now at 1.05 s, so ten counts mean that no resume was lost while the component
    // was disabled.
    world.Step(0.5);
    EXPECT_EQ(host->steps, 10);
    host->gameObject().SetActive(false);
    world.Step(0.5);
    EXPECT_EQ(host->steps, 10);
    host->gameObject().SetActive(true);
    world.Step(0.5);
    EXPECT_EQ(host->steps, 10);  // stopped for good, not paused
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(Sequences, DestroyingTheHostStopsItsSequencesAndNestedOnes) {
    host->StartSequence(host->Outer());
    // Outer is suspended inside Inner at this point, so a count of zero needs both of them to be
    // gone.
    Destroy(&host->gameObject());
    world.Step(2);
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(Sequences, StartingOnAnInactiveObjectIsRefusedWithAnError) {
    LogCapture capture;
    host->gameObject().SetActive(false);
    auto h = host->StartSequence(host->Timed(NextFrame(), "x"));
    // The refusal still returns a handle, one that reads as stopped, so a caller can use it
    // without a special case.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "inactive"));
}

TEST_F(Sequences, AStopHandleEndsOneSequenceAndReadsStoppedAfterwards) {
    auto a = host->StartSequence(host->Timed(Seconds(1), "a"));
    auto b = host->StartSequence(host->Timed(Seconds(1), "b"));
    host->StopSequence(a);
    EXPECT_FALSE(a.IsRunning());
    world.Step(1.1);
    EXPECT_FALSE(Ran("a"));
    EXPECT_TRUE(Ran("b"));
    b.Stop();  // stopping a finished sequence is harmless
    // A slot reused by a new sequence is not stopped through an old handle.
    auto old = b;
    auto c = host->StartSequence(host->Timed(Seconds(1), "c"));
    old.Stop();
    EXPECT_TRUE(c.IsRunning());
}

TEST_F(Sequences, ASequenceThatStopsItselfEndsAtItsWait) {
    // Stop is called here from inside the running sequence. The code up to the next co_await still
    // runs, and the wait is where it ends, so after must never be raised.
    struct SelfStopper : Component {
        SequenceHandle self;
        int after = 0;
        Sequence Run() {
            co_await NextFrame();
            self.Stop();
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = host->gameObject().AddComponent<SelfStopper>();
    // The handle is stored only after StartSequence returns. Run reads self after its first wait,
    // so that wait is what makes the handle ready in time.
    s->self = s->StartSequence(s->Run());
    world.StepFrames(3);
    EXPECT_EQ(s->after, 0);
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(Sequences, AFailingSequenceIsLoggedWithItsHostAndEnds) {
    LogCapture capture;
    host->StartSequence(host->Failing());
    world.StepFrames(2);
    // The log must hold both the text of the exception and the name of the host object, since the
    // exception alone doesn't tell whose sequence failed.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "crane cable snapped"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Host"));
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST_F(Sequences, EqualDueTimesResumeInTheOrderTheyWereStarted) {
    // All four are started at the same moment with the same wait, so only the order of starting
    // can decide the order in the log.
    for (const char* tag : {"1", "2", "3", "4"}) host->StartSequence(host->Timed(Seconds(0.5), tag));
    world.Step(0.6);
    EXPECT_EQ(host->log, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(Sequences, InvokeAndInvokeRepeatingRunOnGameTimeAndCancelTogether) {
    int once = 0, repeated = 0;
    host->Invoke([&] { ++once; }, 0.5f);
    // The first number is the delay before the first call and the second is the period after it.
    host->InvokeRepeating([&] { ++repeated; }, 0.2f, 0.25f);
    EXPECT_TRUE(host->IsInvoking());
    world.Step(1.0);  // repeats at 0.2, 0.45, 0.7, 0.95
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 4);
    // The single call is already done, so the cancel has only the repeating one left to end.
    host->CancelInvoke();
    EXPECT_FALSE(host->IsInvoking());
    world.Step(1.0);
    EXPECT_EQ(repeated, 4);
}

TEST_F(Sequences, InvokeWithZeroDelayWaitsForALaterFrame) {
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host->IsInvoking());
}

// Waits go round the timer's 64 s ring many times and some wait past it.
TEST_F(Sequences, TimedWaitsKeepComingDueOverManyMinutesAndBeyondTheRing) {
    // Many short waits of different lengths, and one sequence whose two waits are each longer than
    // the ring.
    struct Many : Component {
        std::vector<int> counts = std::vector<int>(50, 0);
        int longWaits = 0;
        Sequence Every(double period, int index) {
            while (true) {
                co_await Seconds(period);
                ++counts[static_cast<size_t>(index)];
            }
        }
        Sequence Long() {
            co_await Seconds(100);  // beyond the ring, from the far heap
            ++longWaits;
            co_await RealSeconds(70);
            ++longWaits;
        }
    };
    auto* many = GameObject::Create("Many")->AddComponent<Many>();
    // The periods run from 0.5 s to 0.99 s, so the sequences drift apart and come due at many
    // different places on the ring.
    for (int i = 0; i < 50; ++i) many->StartSequence(many->Every(0.5 + 0.01 * i, i));
    many->StartSequence(many->Long());
    world.Step(300);
    for (int i = 0; i < 50; ++i) {
        double period = 0.5 + 0.01 * i;
        // A wait resumes in a frame at or after its due time, so the real period is a little
        // longer than asked. For index 0 that allows 600 counts give or take 32 (5 % plus 2).
        EXPECT_NEAR(many->counts[static_cast<size_t>(i)], 300 / period, 300 / period * 0.05 + 2) << i;
    }
    // The waits of 100 s and 70 s follow one another and are over after about 170 s of the 300 s.
    EXPECT_EQ(many->longWaits, 2);
}

namespace {
// A free function and not a member of Host, so the coroutine keeps no this pointer to the host it
// destroys. Without waitFirst the object goes while StartSequence is still on the stack; with it,
// during a resume by the scheduler. After the destruction only after could be touched, and it
// belongs to the test.
Sequence DestroyObjectAtOnce(GameObject* object, bool waitFirst, int* after) {
    if (waitFirst) co_await NextFrame();
    DestroyImmediate(object);
    co_await NextFrame();
    ++*after;
}
}  // namespace

// The host goes while its own sequence is running: the sequence ends at its
// next wait and nothing is told to the freed host.
TEST_F(Sequences, ASequenceThatDestroysItsHostAtOnceEndsAtItsNextWait) {
    for (bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "after a wait" : "in its first run");
        GameObject* object = GameObject::Create("Doomed");
        // The Ref tells that the object is gone, which the raw pointer can't.
        Ref<GameObject> ref = object;
        auto* doomed = object->AddComponent<Host>();
        int after = 0;
        // In the first round doomed is already freed when this call returns, so it isn't used
        // again.
        doomed->StartSequence(DestroyObjectAtOnce(object, waitFirst, &after));
        world.StepFrames(3);
        EXPECT_FALSE(ref);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(world.scheduler().RunningCount(), 0u);
    }
}

// A finished sequence leaves its host: stopping the host later must not reach
// a sequence of another host that now runs in the same scheduler slot.
TEST_F(Sequences, StoppingAHostLeavesSequencesOfOthersAloneEvenInAReusedSlot) {
    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    host->StartSequence(host->Timed(NextFrame(), "short"));
    // One frame ends "short" and gives its slot back, so the counter started next can land in it.
    world.StepFrames(1);
    ASSERT_TRUE(Ran("short"));
    SequenceHandle counting = other->StartSequence(other->Counter(0.1));
    // Both ways of stopping a whole host are tried, deactivation and an explicit call; neither may
    // reach the counter of the other host.
    host->gameObject().SetActive(false);
    host->StopAllSequences();
    EXPECT_TRUE(counting.IsRunning());
    world.Step(0.55);
    EXPECT_EQ(other->steps, 5);
}

TEST_F(Sequences, ARepeatingCallThatCancelsItselfRunsNoMore) {
    int calls = 0;
    host->InvokeRepeating(
        [&] {
            ++calls;
            // The cancel comes from inside the call it cancels, and IsInvoking must already say
            // false before that call has returned.
            host->CancelInvoke();
            EXPECT_FALSE(host->IsInvoking());
        },
        0.1f, 0.1f);
    world.Step(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host->IsInvoking());
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

// The host's own list of running sequences stays exact whatever order they end
// in: cancelling and deactivating stop precisely the ones still running.
TEST_F(Sequences, SequencesEndingInAnyOrderLeaveExactlyTheRestToStop) {
    // The waits are deliberately not in order of length, so that sequences leave the host's list
    // from its start, middle and end.
    for (double wait : {0.3, 0.1, 0.4, 0.15, 0.5, 0.9, 0.2, 0.6, 0.05, 0.8})
        host->StartSequence(host->Timed(Seconds(wait), "timed"));
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.25f);
    host->Invoke([&] { ++calls; }, 0.7f);
    // By 0.45 s six of the ten waits are over (0.05, 0.1, 0.15, 0.2, 0.3 and 0.4), and so is the
    // call at 0.25 s.
    world.Step(0.45);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.scheduler().RunningCount(), 5u);  // waits of 0.5, 0.6, 0.8, 0.9 and the later call
    EXPECT_TRUE(host->IsInvoking());
    // Takes away only the pending call due at 0.7 s; the four sequences that were started directly
    // stay.
    host->CancelInvoke();
    EXPECT_FALSE(host->IsInvoking());
    EXPECT_EQ(world.scheduler().RunningCount(), 4u);
    world.Step(0.1);  // the 0.5 wait ends
    host->gameObject().SetActive(false);
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
    world.Step(1.0);
    // Six waits ended before 0.45 s and the 0.5 one before 0.55 s, which makes seven; the other
    // three were stopped by the deactivation.
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "timed"), 7);
    EXPECT_EQ(calls, 1);
}
