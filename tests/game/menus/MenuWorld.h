// A world on the game's own assets with the menu scene loaded, and what a
// player does there: tap an element (the press goes to whatever lies on top
// at its centre), read a text, see whether a panel shows.
#pragma once

#include "tests/support/TestWorld.h"

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIEvents.h"
#include "game/data/PlayerDataKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace korveld::testing {

inline std::string MenuAssets() { return std::string(KORVELD_SOURCE_DIR) + "/assets"; }

class MenuWorld : public TestWorld {
public:
    explicit MenuWorld(bool load = true) : TestWorld(MenuAssets()) {
        if (load) Open();
    }
    // Loads the menu scene and runs its first frame (Start).
    void Open(const std::string& scene = "MainMenu") {
        ASSERT_TRUE(scenes().LoadNow(scene, LoadSceneMode::Single));
        StepFrames(1);
    }
    bool Tap(const std::string& path) {
        const bool ok = UIEvents::PressPath(path);
        StepFrames(1);
        return ok;
    }
    static bool Shown(const std::string& path) { return GameObject::Find(path) != nullptr; }
    // The object at "Root/Child/..." of the active scene, shown or not.
    static GameObject* Any(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        for (GameObject* o : SceneManager::GetActiveScene()->rootObjects()) {
            if (o->name != root) continue;
            if (slash == std::string::npos) return o;
            if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    static std::string Text(const std::string& path) { return UIEvents::TextAt(path); }
    // The profile, policy and consent already done: the menu as a returning player sees it.
    void Returning() {
        store().SetInt(keys::PrivacyPolicy.name, 1);
        store().SetInt(keys::UserInfoSet.name, 1);
    }
};

}  // namespace korveld::testing
