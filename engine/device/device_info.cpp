/*
 * Gathers what the game knows of its Linux machine: model, user, host name, a stable identifier,
 * language, and the screen's size, density and safe area. DeviceInfo::Read takes each value from a
 * system file, a system call or an environment variable, and leaves the field's default where the
 * source is absent or malformed, so reading does not fail as a whole. The environment comes in as
 * a function, which lets a caller supply its own variables. The parsers and name tables around it
 * turn text into numbers and enumerators.
 */
#include "engine/device/device_info.h"

#include <openssl/evp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/device/file_utils.h"

namespace Engine {

namespace {

// Indexed by the value of RuntimePlatform and searched for the way back, so the order must match
// the enumerators.
constexpr std::array<std::string_view, 3> kPlatformNames = {"LinuxPlayer", "Android", "IPhonePlayer"};

// Indexed by the value of SystemLanguage: a new language must take the same position here as in
// the enumeration.
constexpr std::array<std::string_view, 43> kLanguageNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown",
};

// Several codes may lead to one language, as "he" and the older "iw" do for Hebrew. Chinese is
// left out of the table because its script depends on the territory.
struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639 codes of the languages above.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// Two lower-case digits per byte, high half first: the byte 63 gives "3f".
std::string Hex(const unsigned char* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// The 32 bytes of a SHA-256 digest give 64 characters.
std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    return Hex(digest, size);
}

// Accepts a whole number above zero and nothing around it: "1920px", " 96", "0" and a number too
// large for 32 bits are refused. A refused text may still have changed `value`, so use it only
// after true.
bool ParseInt(std::string_view text, int32_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size() && value > 0;
}

// Unlike ParseInt it allows zero, for an edge with no inset, and spaces on either side, which
// from_chars would not skip.
bool ParseInset(std::string_view text, int32_t& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size() && value >= 0;
}

}  // namespace

// Needs exactly four numbers. In "0, 0, 90, 40" the first three end at a comma and the last takes
// all the rest, so a fifth number leaves a comma in that rest and the whole text is refused.
std::optional<SafeAreaInsets> SafeAreaInsets::Parse(std::string_view text) {
    int32_t values[4] = {};
    for (int32_t i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',') : std::string_view::npos;
        if (i < 3 && comma == std::string_view::npos) return std::nullopt;
        if (!ParseInset(text.substr(0, comma), values[i])) return std::nullopt;
        text = i < 3 ? text.substr(comma + 1) : std::string_view{};
    }
    return SafeAreaInsets{values[0], values[1], values[2], values[3]};
}

// Each inset is limited to what the opposite one leaves, so the size never goes negative. On a
// screen 100 wide, insets of 80 left and 50 right become 80 and 20, with width 0. The rectangle
// starts at the bottom inset because y is measured from the bottom.
Rect DeviceInfo::safeArea() const {
    const int32_t left = std::min(safeAreaInsets.left, screenWidth);
    const int32_t right = std::min(safeAreaInsets.right, screenWidth - left);
    const int32_t top = std::min(safeAreaInsets.top, screenHeight);
    const int32_t bottom = std::min(safeAreaInsets.bottom, screenHeight - top);
    return Rect(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(screenWidth - left - right),
                static_cast<float>(screenHeight - top - bottom));
}

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    // A negative value turns into a huge index here, so the one comparison below catches values
    // out of range on both sides.
    const auto index = static_cast<size_t>(platform);
    return index < kPlatformNames.size() ? kPlatformNames[index] : std::string_view{};
}

std::optional<RuntimePlatform> RuntimePlatformFromName(std::string_view name) {
    for (size_t i = 0; i < kPlatformNames.size(); ++i) {
        if (kPlatformNames[i] == name) return static_cast<RuntimePlatform>(i);
    }
    return std::nullopt;
}

std::string_view SystemLanguageName(SystemLanguage language) {
    const auto index = static_cast<size_t>(language);
    return index < kLanguageNames.size() ? kLanguageNames[index] : "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; "C" and "POSIX" name no language.
    const size_t end = locale.find_first_of("_.@");
    // Without a separator `end` is npos and the whole locale is the language. "pt_BR.UTF-8" gives
    // "pt".
    std::string language(locale.substr(0, end));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (language == "zh") {
        std::string_view territory;
        if (end != std::string_view::npos && locale[end] == '_') {
            // For "zh_TW.UTF-8" the separators are at 2 and 5, so the length is 5 - 2 - 1 = 2 and
            // the territory "TW". With no codeset the length is very large and substr stops at the
            // end of the text.
            territory = locale.substr(end + 1, locale.find_first_of(".@", end + 1) - end - 1);
        }
        const bool traditional = territory == "TW" || territory == "HK" || territory == "MO";
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    for (const LanguageCode& code : kLanguageCodes) {
        if (code.code == language) return code.language;
    }
    return SystemLanguage::Unknown;
}

EnvironmentReader ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // A string_view need not end in a null character, which getenv requires, hence the copy. A
        // variable set to nothing gives an empty string, an unset one gives none.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

DeviceInfo DeviceInfo::Read(const EnvironmentReader& environment, std::string_view application) {
    DeviceInfo info;
    if (auto model = FileUtils::ReadWhole("/sys/devices/virtual/dmi/id/product_name")) {
        std::string text = Trimmed(*model);
        if (!text.empty()) info.deviceModel = text;
    }
    {
        // The strings of the password entry lie in this buffer, so the name is copied out before
        // the block ends.
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_name != nullptr && found->pw_name[0] != '\0') {
            info.userName = found->pw_name;
        } else if (auto user = environment("USER"); user && !user->empty()) {
            info.userName = *user;
        }
    }
    char host[256] = {};
    // A truncated host name may come without its terminator; the last byte, zeroed and kept out of
    // the call, supplies it.
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') info.deviceName = host;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (auto id = FileUtils::ReadWhole(path)) {
            const std::string text = Trimmed(*id);
            if (text.empty()) continue;
            // Hashing the machine's id together with the application's name gives a value that is
            // the same at each start but differs between applications, and does not show the
            // machine's id itself. The first 40 of the 64 digits are kept.
            info.deviceUniqueIdentifier = Sha256Hex(text + "/" + std::string(application)).substr(0, 40);
            break;
        }
    }
    // The usual order of precedence for locale variables. The first that is not empty decides,
    // even when its language is unknown: the later ones are then not asked.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = environment(name);
        if (!value || value->empty()) continue;
        const SystemLanguage language = SystemLanguageFromLocale(*value);
        // "C" and "POSIX" say nothing of a language: English, as the platform's default.
        info.systemLanguage =
            language == SystemLanguage::Unknown && (*value == "C" || *value == "POSIX" || value->rfind("C.", 0) == 0)
                ? SystemLanguage::English
                : language;
        break;
    }
    if (const auto screen = environment("CORVEL_SCREEN")) {
        const size_t x = screen->find('x');
        int32_t width = 0;
        int32_t height = 0;
        // "1920x1080" gives 1920 and 1080. Both halves must parse before either is stored, so a
        // bad height cannot leave a new width beside the default height.
        if (x != std::string::npos && ParseInt(std::string_view(*screen).substr(0, x), width) &&
            ParseInt(std::string_view(*screen).substr(x + 1), height)) {
            info.screenWidth = width;
            info.screenHeight = height;
        }
    }
    if (const auto dpi = environment("CORVEL_SCREEN_DPI")) {
        int32_t value = 0;
        // Whole numbers only: "96.5" is ignored and the default density stays.
        if (ParseInt(*dpi, value)) info.screenDpi = static_cast<float>(value);
    }
    if (const auto insets = environment("CORVEL_SAFE_AREA")) {
        if (const auto parsed = SafeAreaInsets::Parse(*insets)) {
            info.safeAreaInsets = *parsed;
        } else {
            Log::Warning("CORVEL_SAFE_AREA \"" + *insets +
                         "\" is not left,right,top,bottom in pixels; the whole screen is the safe area");
        }
    }
    return info;
}

}  // namespace Engine
