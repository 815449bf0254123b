/*
 * Answers whether unforced diagnostics may be written, reading both switches from the singleton or
 * taking true for each without one, and turns toast failures into log errors.
 */
#include "game/util/DebugExtensions.h"

#include "engine/platform/Toast.h"

#include <exception>

namespace korveld {

KORVELD_COMPONENT(DebugExtensions);

bool DebugExtensions::DebugEnabled_Static() {
    DebugExtensions* gate = Instance();
    return gate ? gate->debugEnabled : true;
}

bool DebugExtensions::OnlyDebugInEditorMode_Static() {
    DebugExtensions* gate = Instance();
    return gate ? gate->onlyDebugInEditorMode : true;
}

bool DebugExtensions::Open() { return DebugEnabled_Static() && !OnlyDebugInEditorMode_Static(); }

void DebugExtensions::ShowAndroidToastMessage(const std::string& message) {
    try {
        Toast::Show(message);
    } catch (const std::exception& e) {
        // The qualification is needed: inside this class a plain Log names the gated member
        // templates, not the engine's log.
        korveld::Log::Error(std::string("Error in Toast : ") + e.what());
    } catch (...) {
        korveld::Log::Error("Error in Toast : unknown failure");
    }
}

}  // namespace korveld
