// Schedules the four retention reminders when it starts, which is once the
// scheduler has activated its (inactive) object. DailyRewardReminderCaller
// does nothing.
#pragma once

#include "game/util/Singleton.h"

namespace korveld {

class DailyRetentionCaller : public Component {
public:
    static constexpr SingletonRules kSingletonRules{.duplicate = SingletonRules::Duplicate::RemoveObject,
                                                    .clearOnAnyDestruction = false,
                                                    .searchWhenEmpty = false,
                                                    .keepRegisteredRootAcrossScenes = true};
    static DailyRetentionCaller* Instance() { return SingletonSlot<DailyRetentionCaller>::Instance(kSingletonRules); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

class DailyRewardReminderCaller : public Component {};

}  // namespace korveld
