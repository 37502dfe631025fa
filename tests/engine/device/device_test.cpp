#include "engine/device/device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/application_state.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/device/key_store.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/device/preference_store.h"
#include "engine/device/temp_folder.h"
#include "engine/device/url_opener.h"
#include "engine/lang/errors.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace DeviceTests {

using Engine::SystemLanguage;

Engine::EnvironmentReader Fixed(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(std::string(name));
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DeviceInfo, LanguageComesFromTheLocaleVariablesInOrder) {
    struct Case {
        std::map<std::string, std::string> environment;
        SystemLanguage language;
    };
    const Case cases[] = {
        {{{"LANG", "ru_RU.UTF-8"}}, SystemLanguage::Russian},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, SystemLanguage::French},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP.UTF-8"}}, SystemLanguage::Japanese},
        {{{"LC_ALL", ""}, {"LANG", "pt_BR"}}, SystemLanguage::Portuguese},
        {{{"LANG", "zh_CN.UTF-8"}}, SystemLanguage::ChineseSimplified},
        {{{"LANG", "zh_TW.Big5"}}, SystemLanguage::ChineseTraditional},
        {{{"LANG", "sr_RS@latin"}}, SystemLanguage::SerboCroatian},
        {{{"LANG", "C.UTF-8"}}, SystemLanguage::English},
        {{{"LANG", "POSIX"}}, SystemLanguage::English},
        {{{"LANG", "xx_YY"}}, SystemLanguage::Unknown},
        {{}, SystemLanguage::English},
    };
    for (const Case& c : cases) {
        const auto info = Engine::DeviceInfo::Read(Fixed(c.environment), "corvel");
        EXPECT_EQ(info.systemLanguage, c.language) << Engine::SystemLanguageName(c.language);
    }
    EXPECT_EQ(Engine::SystemLanguageName(SystemLanguage::ChineseSimplified), "ChineseSimplified");
}

TEST(DeviceInfo, DataNamesPlatformsAndLanguagesThroughTheRegistry) {
    Engine::Reflect::RegisterEngineTypes();
    const auto* platform = Engine::Reflect::Registry::FindType("Engine.RuntimePlatform,Engine");
    const auto* language = Engine::Reflect::Registry::FindType("Engine.SystemLanguage,Engine");
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(platform->Enumeration()->Parse("IPhonePlayer"),
              static_cast<int64_t>(Engine::RuntimePlatform::IPhonePlayer));
    EXPECT_EQ(language->Enumeration()->Parse("ChineseTraditional"),
              static_cast<int64_t>(SystemLanguage::ChineseTraditional));
    EXPECT_EQ(language->Enumeration()->Parse("Unknown"), static_cast<int64_t>(SystemLanguage::Unknown));
}

TEST(DeviceInfo, ScreenComesFromConfigurationAndTheIdentifierIsTheGamesOwn) {
    const auto configured =
        Engine::DeviceInfo::Read(Fixed({{"CORVEL_SCREEN", "1920x1080"}, {"CORVEL_SCREEN_DPI", "160"}}), "corvel");
    EXPECT_EQ(configured.screenWidth, 1920);
    EXPECT_EQ(configured.screenHeight, 1080);
    EXPECT_FLOAT_EQ(configured.screenDpi, 160.0f);
    for (const char* bad : {"1920", "x1080", "1920x", "-5x10", "0x0", "1920x1080x3", "abc"}) {
        const auto info = Engine::DeviceInfo::Read(Fixed({{"CORVEL_SCREEN", bad}}), "corvel");
        EXPECT_EQ(info.screenWidth, 1280) << bad;
        EXPECT_EQ(info.screenHeight, 720) << bad;
    }
    std::ifstream machine("/etc/machine-id");
    std::string id;
    if (!(machine >> id)) GTEST_SKIP() << "no machine id here";
    const auto a = Engine::DeviceInfo::Read(Fixed({}), "corvel");
    EXPECT_EQ(a.deviceUniqueIdentifier.size(), 40u);
    EXPECT_EQ(a.deviceUniqueIdentifier, Engine::DeviceInfo::Read(Fixed({}), "corvel").deviceUniqueIdentifier);
    EXPECT_NE(a.deviceUniqueIdentifier, Engine::DeviceInfo::Read(Fixed({}), "other").deviceUniqueIdentifier);
    EXPECT_EQ(a.deviceUniqueIdentifier.find(id), std::string::npos);
}

TEST(DeviceServices, TheGamesDataFolderFollowsTheEnvironment) {
    EXPECT_EQ(Engine::DeviceServices::DataHome("corvel", Fixed({{"CORVEL_DATA_DIR", "/data/x"}, {"HOME", "/home/u"}})),
              "/data/x");
    EXPECT_EQ(Engine::DeviceServices::DataHome("corvel", Fixed({{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}})),
              "/xdg/corvel");
    // A relative XDG_DATA_HOME is invalid and ignored.
    EXPECT_EQ(Engine::DeviceServices::DataHome("corvel", Fixed({{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}})),
              "/home/u/.local/share/corvel");
    EXPECT_THROW(Engine::DeviceServices::DataHome("corvel", Fixed({})), Engine::InvalidOperationException);

    TestSupport::TempFolder temp;
    auto services = Engine::DeviceServices::ForDesktop(
        "corvel", Fixed({{"CORVEL_DATA_DIR", temp.path().string()}, {"LANG", "it_IT.UTF-8"}}));
    EXPECT_EQ(services->info().systemLanguage, SystemLanguage::Italian);
    EXPECT_EQ(services->dataFolder().root(), temp.path() / "files");
    services->preferences().SetString("k", "v");
    EXPECT_TRUE(services->preferences().Save());
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "preferences.db"));
}

TEST(Device, FacadesReadTheCurrentPlayersServices) {
    Engine::TestPlayer player;
    EXPECT_EQ(Engine::Device::platform(), Engine::RuntimePlatform::LinuxPlayer);
    player.context().application().set_platform("Android");
    EXPECT_EQ(Engine::Device::platform(), Engine::RuntimePlatform::Android);
    EXPECT_THROW(player.context().application().set_platform("Commodore"), Engine::ArgumentException);
    EXPECT_EQ(Engine::Application::platform(), "Android");
    player.context().device().info().deviceModel = "Test Rig";
    EXPECT_EQ(Engine::Device::deviceModel(), "Test Rig");
    EXPECT_EQ(Engine::Device::sleepTimeout(), Engine::DeviceServices::kSystemSetting);
    Engine::Device::set_sleepTimeout(Engine::DeviceServices::kNeverSleep);
    EXPECT_EQ(Engine::Device::sleepTimeout(), Engine::DeviceServices::kNeverSleep);
    EXPECT_GE(Engine::Application::buildNumber(), 1);

    Engine::Preferences::SetString("LocalizationUtils.CurrentLanguage", "English");
    EXPECT_TRUE(Engine::Preferences::HasKey("LocalizationUtils.CurrentLanguage"));
    EXPECT_TRUE(Engine::Preferences::Save());
    Engine::Preferences::DeleteAll();
    EXPECT_FALSE(Engine::Preferences::HasKey("LocalizationUtils.CurrentLanguage"));
}

TEST(KeyStore, WithoutASecretServiceEveryCallFailsCleanlyAndLogsNoValue) {
    ScopedEnvironment environment;
    TestSupport::TempFolder temp;
    const std::string missing = "unix:path=" + (temp.path() / "no-bus").string();
    environment.Set("DBUS_SESSION_BUS_ADDRESS", missing.c_str());
    environment.Set("XDG_RUNTIME_DIR", nullptr);
    environment.Set("DISPLAY", nullptr);
    Engine::TestPlayer player;
    Engine::SecretServiceKeyStore store("corvel-test");
    EXPECT_FALSE(store.available());
    EXPECT_FALSE(store.Store("token", "s3cr3t-value"));
    EXPECT_FALSE(store.Read("token").has_value());
    EXPECT_FALSE(store.Delete("token"));
    for (const auto& entry : player.log().entries()) {
        EXPECT_EQ(entry.message.find("s3cr3t-value"), std::string::npos) << entry.message;
    }
    // The player's default is the unavailable store too.
    EXPECT_FALSE(Engine::PlatformKeyStore::available());
    EXPECT_FALSE(Engine::PlatformKeyStore::Store("token", "s3cr3t-value"));
    EXPECT_FALSE(Engine::PlatformKeyStore::Read("token").has_value());
}

TEST(KeyStore, TheMemoryStandInKeepsValuesUnderKeys) {
    Engine::TestPlayer player;
    player.context().device().set_keyStore(std::make_unique<Engine::MemoryKeyStore>());
    EXPECT_TRUE(Engine::PlatformKeyStore::available());
    EXPECT_FALSE(Engine::PlatformKeyStore::Read("token").has_value());
    EXPECT_TRUE(Engine::PlatformKeyStore::Store("token", "a"));
    EXPECT_TRUE(Engine::PlatformKeyStore::Store("token", "b"));
    EXPECT_EQ(Engine::PlatformKeyStore::Read("token"), "b");
    EXPECT_TRUE(Engine::PlatformKeyStore::Delete("token"));
    EXPECT_FALSE(Engine::PlatformKeyStore::Delete("token"));
}

TEST(UrlOpener, AcceptsOnlyWebAndMailAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.org/a?b=c&d=e;f", true},
        {"HTTP://example.org", true},
        {"mailto:support@example.org?subject=Hi%20there&body=x;y", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.org", false},
        {"--help", false},
        {"https://example.org/\nX-Injected: 1", false},
        {std::string("https://example.org/\0x", 22), false},
        {"https://example.org/\x7f", false},
        {"https://", false},
        {"https:example.org", false},
        {"mailto:", false},
        {"", false},
        {"ftp://example.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Engine::UrlOpener::IsAcceptable(c.url), c.accepted) << c.url;
}

TEST(UrlOpener, ThePlayerRecordsAcceptedAddressesAndRefusesOthers) {
    Engine::TestPlayer player;
    Engine::Application::OpenURL("https://example.org/?a=1&b=2;c");
    Engine::Application::OpenURL("file:///etc/passwd");
    const auto& opened = player.context().application().openedUrls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/?a=1&b=2;c");
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "Refused to open an address"));
    EXPECT_FALSE(player.log().Contains(Engine::LogType::Warning, "passwd"));
}

// The opener gets the address as its one argument, unchanged: no shell ever reads it.
TEST(UrlOpener, HandsTheAddressToTheOpenerAsOneArgument) {
    TestSupport::TempFolder temp;
    const auto out = temp.path() / "arguments";
    const auto opener = temp.path() / "xdg-open";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (temp.path() / "partial").string() << "\"\nmv \""
               << (temp.path() / "partial").string() << "\" \"" << out.string() << "\"\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    const std::string path = temp.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    environment.Set("PATH", path.c_str());
    const std::string url = "https://example.org/?q=$(touch /tmp/x)&a=`id`;b='c' \"d\"";
    ASSERT_TRUE(Engine::UrlOpener::OpenWithDesktop(url));
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out);
    std::string count;
    std::string argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(Engine::UrlOpener::OpenWithDesktop("javascript:alert(1)"));
}

}  // namespace DeviceTests
