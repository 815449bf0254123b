// The device quality profile's persistent keys, read and written in one
// place. The memory size and the native resolution are read from the device
// once and kept, so the tier and later resolution cuts never move.
#pragma once

#include <string>

namespace korveld {

struct SettingsStoreExtensions {
    // The stored graphics memory size (MB); stores the device's figure first when absent.
    static int MobileRam();
    static int CurrentPostProcessingSettings();
    static void SetCurrentPostProcessingSettings(int value);
    static int CurrentQualitySettings();
    static void SetCurrentQualitySettings(int value);
    static int CurrentScriptQualitySettings();
    static void SetCurrentScriptQualitySettings(int value);
    // Write the value only while the key is absent.
    static void InitializePostProcessingSettings(int value);
    static void InitializeCurrentQualitySettings(int value);
    static void InitializeCurrentScriptQualitySettings(int value);
    // The native size stored at the first query (the display's size then, before any cut).
    static int ScreenWidth();
    static int ScreenHeight();
    static bool GetBool(const std::string& key);
    static void SetBool(const std::string& key, bool value);
};

}  // namespace korveld
