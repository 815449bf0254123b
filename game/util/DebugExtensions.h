// The debug-log gate through which the game writes its diagnostics. With the
// shipped settings only forced messages reach the log. No prefix or
// decoration is added. Also the short toast notice.
#pragma once

#include "engine/base/Log.h"
#include "game/util/Singleton.h"

#include <sstream>
#include <string>

namespace korveld {

class DebugExtensions : public Singleton<DebugExtensions> {
public:
    bool onlyDebugInEditorMode = true;
    bool debugEnabled = true;

    static bool DebugEnabled_Static();
    static bool OnlyDebugInEditorMode_Static();

    template <class M>
    static void Log(const M& message, bool showForcefully = false) {
        Write(LogLevel::Info, message, showForcefully);
    }
    template <class M>
    static void Log(const M& message, const GameObject* /*context*/, bool showForcefully = false) {
        Write(LogLevel::Info, message, showForcefully);
    }
    template <class M>
    static void LogWarning(const M& message, bool showForcefully = false) {
        Write(LogLevel::Warning, message, showForcefully);
    }
    template <class M>
    static void LogWarning(const M& message, const GameObject* /*context*/, bool showForcefully = false) {
        Write(LogLevel::Warning, message, showForcefully);
    }
    template <class M>
    static void LogError(const M& message, bool showForcefully = false) {
        Write(LogLevel::Error, message, showForcefully);
    }
    template <class M>
    static void LogError(const M& message, const GameObject* /*context*/, bool showForcefully = false) {
        Write(LogLevel::Error, message, showForcefully);
    }

    // Shows the message as a short toast; a failure is logged, never raised.
    static void ShowAndroidToastMessage(const std::string& message);

    static void Describe(ComponentType<DebugExtensions>& t) {
        t.Field("onlyDebugInEditorMode", &DebugExtensions::onlyDebugInEditorMode)
            .Field("debugEnabled", &DebugExtensions::debugEnabled);
    }

private:
    // Without a gate object in the loaded scenes the shipped defaults apply.
    static bool Open();
    template <class M>
    static void Write(LogLevel level, const M& message, bool showForcefully) {
        if (!showForcefully && !Open()) return;
        if constexpr (std::is_convertible_v<const M&, std::string_view>) {
            korveld::Log::Write(level, std::string_view(message));
        } else {
            std::ostringstream text;
            text << message;
            korveld::Log::Write(level, text.str());
        }
    }
};

}  // namespace korveld
