// Three Firebase components that scenes may carry and that do nothing:
// analytics goes out through AdsAnalyticsController and SessionAnalyticsManager,
// start-up is CrashlyticsInit's, and nothing fetches remote configuration.
#pragma once

#include "engine/core/Component.h"

namespace korveld {

class FireBaseAnalytics : public Component {};
class FireBaseAnalyticsInitializer : public Component {};
class MyFireBaseRemoteConfig : public Component {};

}  // namespace korveld
