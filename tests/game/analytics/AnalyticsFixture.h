// A world with the analytics managers as the scenes place them, the network
// up, and Firebase ready or not as the test says.
#pragma once

#include "tests/support/TestWorld.h"

#include "engine/platform/Reachability.h"
#include "engine/sdk/ByteBrewService.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/FirebaseApp.h"
#include "engine/sdk/GameAnalyticsService.h"
#include "game/analytics/AdsAnalyticsController.h"
#include "game/analytics/ByteBrewManager.h"
#include "game/analytics/CrashlyticsInit.h"
#include "game/analytics/GameAnalyticsController.h"

namespace korveld::testing {

class AnalyticsWorld : public TestWorld {
public:
    explicit AnalyticsWorld(bool firebaseReady = true) {
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        FirebaseSettings firebase;
        firebase.dependencyCheckSeconds = 3600;  // tests say when Firebase is ready
        FirebaseApp::Configure(firebase);
        crashlytics = GameObject::Create("CrashlyticsInit")->AddComponent<CrashlyticsInit>();
        ads = GameObject::Create("AdsAnalyticsController")->AddComponent<AdsAnalyticsController>();
        GameObject::Create("ByteBrewManager")->AddComponent<ByteBrewManager>();
        GameObject::Create("GameAnalyticsController")->AddComponent<GameAnalyticsController>();
        StepFrames(1);  // the managers start their services
        if (firebaseReady) crashlytics->app = FirebaseApp::DefaultInstance();
    }
    ~AnalyticsWorld() { Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork); }

    // The Firebase events with this name, in order.
    static std::vector<FirebaseEvent> Firebase(const std::string& name) {
        std::vector<FirebaseEvent> out;
        for (FirebaseEvent& e : FirebaseAnalytics::SentEvents())
            if (e.name == name) out.push_back(std::move(e));
        return out;
    }
    static double Number(const FirebaseEvent& e, const std::string& parameter) {
        for (const FirebaseParameter& p : e.parameters)
            if (p.name == parameter) return std::get<double>(p.value);
        return -1;
    }
    static std::string Text(const FirebaseEvent& e, const std::string& parameter) {
        for (const FirebaseParameter& p : e.parameters)
            if (p.name == parameter) return std::get<std::string>(p.value);
        return "(none)";
    }

    CrashlyticsInit* crashlytics = nullptr;
    AdsAnalyticsController* ads = nullptr;
};

}  // namespace korveld::testing
