// Scoped connections: a listener that goes with its connection, whichever of
// the event and the connection ends first.
#include "engine/base/Event.h"
#include "tests/support/TestWorld.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(ScopedConnection, ItsListenerHearsUntilTheConnectionLeavesScope) {
    Event<int> e;
    std::vector<std::string> heard;
    e.AddListener([&](int v) { heard.push_back("plain " + std::to_string(v)); });
    {
        ScopedConnection c = e.Connect([&](int v) { heard.push_back("scoped " + std::to_string(v)); });
        EXPECT_TRUE(c.Connected());
        EXPECT_EQ(e.Count(), 2u);
        e.Invoke(1);
    }
    EXPECT_EQ(e.Count(), 1u);
    e.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"plain 1", "scoped 1", "plain 2"}));
}

TEST(ScopedConnection, OutlivingItsEventIsHarmless) {
    auto e = std::make_unique<Event<>>();
    int calls = 0;
    ScopedConnection c = e->Connect([&] { ++calls; });
    e->Invoke();
    e.reset();
    EXPECT_FALSE(c.Connected());
    c.Disconnect();  // and again in its destructor: neither reaches the freed event
    EXPECT_EQ(calls, 1);
}

TEST(ScopedConnection, MovingHandsOverTheOneRemoval) {
    Event<> e;
    int first = 0, second = 0;
    ScopedConnection a = e.Connect([&] { ++first; });
    ScopedConnection b = std::move(a);
    EXPECT_FALSE(a.Connected());
    EXPECT_TRUE(b.Connected());
    a.Disconnect();  // moved from: removes nothing
    EXPECT_EQ(e.Count(), 1u);
    b = e.Connect([&] { ++second; });  // assigning drops the listener it held
    e.Invoke();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(e.Count(), 1u);

    // Moving the event takes its listeners and their connections along.
    Event<> moved = std::move(e);
    moved.Invoke();
    EXPECT_EQ(second, 2);
    b.Disconnect();
    EXPECT_TRUE(moved.Empty());
}

// A listener that disconnects itself still finishes its call with what it captured.
TEST(ScopedConnection, AListenerMayDisconnectItselfAndAnotherWhileTheEventRuns) {
    Event<> e;
    std::vector<std::string> heard;
    ScopedConnection self, other;
    const std::string text = "a capture too long for the small-buffer of std::function";
    self = e.Connect([&, text] {
        self.Disconnect();
        other.Disconnect();
        heard.push_back(text);
    });
    other = e.Connect([&] { heard.push_back("other"); });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{text}));
    EXPECT_TRUE(e.Empty());
}

namespace {
struct Horn : Component {
    Event<> honked;
};
// Keeps its connection as a member, so the listener capturing it dies with it.
struct Driver : Component {
    int heard = 0;
    ScopedConnection listening;
    void Listen(Horn& horn) {
        listening = horn.honked.Connect([this] { ++heard; });
    }
};
}  // namespace

TEST(ScopedConnection, AComponentsListenerGoesWithTheComponentWhicheverIsDestroyedFirst) {
    TestWorld world;
    auto* horn = GameObject::Create("Horn")->AddComponent<Horn>();
    auto* driver = GameObject::Create("Driver")->AddComponent<Driver>();
    driver->Listen(*horn);
    horn->honked.Invoke();
    EXPECT_EQ(driver->heard, 1);
    DestroyImmediate(&driver->gameObject());
    EXPECT_TRUE(horn->honked.Empty());
    horn->honked.Invoke();  // would reach the freed driver without the connection

    auto* late = GameObject::Create("Late")->AddComponent<Driver>();
    late->Listen(*horn);
    DestroyImmediate(&horn->gameObject());
    EXPECT_FALSE(late->listening.Connected());
    DestroyImmediate(&late->gameObject());  // its connection ends after the event did
}
