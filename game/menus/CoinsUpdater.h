// The balance label: shows leftExtensionText, the wallet's coins and
// rightExtensionText on its texts, refreshed on every wallet write while the
// label is enabled and at once when it is enabled again (a hidden label
// catches up when shown). A failure inside a refresh is logged at error level
// and goes no further: the wallet raises its notification inside the write,
// so a failing label must not cut short the other listeners or the caller
// that changed the balance.
#pragma once

#include "engine/base/Event.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

#include <string>

namespace korveld {

class CoinsUpdater : public Component {
public:
    Ref<Text> coinsText;      // plain text target (found on the object or below when not set)
    Ref<Text> coinsRichText;  // a second, rich-text target, when set
    std::string leftExtensionText, rightExtensionText;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateCoins();

    static void Describe(ComponentType<CoinsUpdater>& t);

private:
    ScopedConnection subscription_;
};

}  // namespace korveld
