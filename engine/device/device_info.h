#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/rect.h"

namespace Engine {

// The platforms the game runs on, as its data names them. The desktop build is a platform
// of its own, so start-up picks the desktop's implementation items, never a phone's.
enum class RuntimePlatform : int32_t {
    LinuxPlayer = 0,
    Android = 1,
    IPhonePlayer = 2,
};

std::string_view RuntimePlatformName(RuntimePlatform platform);
std::optional<RuntimePlatform> RuntimePlatformFromName(std::string_view name);

// The device's language, named as the language items of the game data are.
enum class SystemLanguage : int32_t {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

std::string_view SystemLanguageName(SystemLanguage language);
// The language of a POSIX locale name ("ru_RU.UTF-8", "zh_TW", "pt"); Unknown when none fits.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// Reads one environment variable; tests pass a fixed table.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;
EnvironmentReader ProcessEnvironment();

// Pixels off each edge of the screen that the system covers (a notch, rounded corners).
struct SafeAreaInsets {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    // "left,right,top,bottom", each a whole number of pixels, none negative; none otherwise.
    static std::optional<SafeAreaInsets> Parse(std::string_view text);
    bool operator==(const SafeAreaInsets&) const = default;
};

// What the device is. Screen size and DPI come from configuration until a window exists.
struct DeviceInfo {
    std::string deviceModel = "Linux PC";
    std::string deviceName = "localhost";
    // The operating-system user's login name.
    std::string userName = "user";
    // Stable per machine and game, and not the machine's own identifier (which other
    // programs could correlate): a hash of it with the game's name.
    std::string deviceUniqueIdentifier;
    SystemLanguage systemLanguage = SystemLanguage::English;
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    float screenDpi = 96.0f;
    SafeAreaInsets safeAreaInsets;

    // The part of the screen the system leaves free, in screen pixels from the bottom left:
    // the screen less the insets, which are clamped to it.
    Rect safeArea() const;

    // Reads the machine: model from the firmware's product name, name from the host name,
    // the identifier from the machine id, the language from LC_ALL, LC_MESSAGES or LANG, and
    // the user name from the process's passwd entry, else $USER, else "user", the screen
    // from CORVEL_SCREEN ("1920x1080") and CORVEL_SCREEN_DPI, and the safe area's
    // insets from CORVEL_SAFE_AREA (for trying phone layouts on the desktop; a malformed value
    // is refused with a warning and the whole screen is safe).
    static DeviceInfo Read(const EnvironmentReader& environment, std::string_view application);
};

}  // namespace Engine
