#include "server/profile_identity.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "app/app_modules.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/device/preference_store.h"
#include "server/profile.h"
#include "support/item_data_test.h"
#include "utility/reflection/corvel_types.h"

namespace ProfileIdentityTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::Profile;
using Corvel::Brolt::ProfileUniqueIdentifier;
using Corvel::Brolt::ProfileUniqueIdentifierAppStore;
using Corvel::Brolt::ProfileUniqueIdentifierGooglePlay;

constexpr const char* kFile = "profile_id";
constexpr const char* kPrefs = "ProfileToken";

// One device: its preference database and data folder survive a "restart" (a new player
// over the same files).
class DeviceFiles {
public:
    std::filesystem::path prefs() const { return folder.path() / "prefs.db"; }
    std::filesystem::path files() const { return folder.path() / "files"; }
    std::filesystem::path file(std::string_view name) const { return files() / name; }

    void Install(Engine::TestPlayer& player) const {
        player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(prefs()));
        player.context().device().set_dataFolder(std::make_unique<Engine::PersistentDataFolder>(files()));
    }
    void WriteFile(std::string_view name, std::string_view text) const {
        std::filesystem::create_directories(files());
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string ReadFile(std::string_view name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Pref(std::string_view key) const {
        Engine::PreferenceStore store(prefs());
        return store.GetString(key, "<none>");
    }
    void SetPref(std::string_view key, std::string_view value) const {
        Engine::PreferenceStore store(prefs());
        store.SetString(key, value);
        store.Save();
    }

    TestSupport::TempFolder folder;
};

// Starts the game once on the device: a new player, a new module, one read.
template <typename Module>
std::string Start(const DeviceFiles& device, std::string* log = nullptr) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    device.Install(player);
    Engine::SceneNode& node = Engine::SceneNode::Create("Identity");
    auto& module = node.AddComponent<Module>();
    module.fileKey = kFile;
    if constexpr (std::is_same_v<Module, ProfileUniqueIdentifierGooglePlay>) module.prefsKey = kPrefs;
    std::string token = module.GetIdentifier();
    for (const Engine::LogEntry& entry : player.log().entries()) {
        EXPECT_EQ(entry.message.find(token), std::string::npos) << "the token reached the log: " << entry.message;
        if (log) *log += entry.message + "\n";
    }
    return token;
}

TEST(ProfileIdentityTest, GenereateMakesDistinctVersionFourTokens) {
    std::set<std::string> tokens;
    for (int i = 0; i < 10000; ++i) {
        const std::string token = ProfileUniqueIdentifier::Genereate();
        ASSERT_EQ(token.size(), 36u);
        for (size_t c = 0; c < token.size(); ++c) {
            if (c == 8 || c == 13 || c == 18 || c == 23) {
                ASSERT_EQ(token[c], '-') << token;
            } else {
                ASSERT_TRUE((token[c] >= '0' && token[c] <= '9') || (token[c] >= 'a' && token[c] <= 'f')) << token;
            }
        }
        ASSERT_EQ(token[14], '4') << token;
        ASSERT_NE(std::string("89ab").find(token[19]), std::string::npos) << token;
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), 10000u);
}

TEST(ProfileIdentityTest, FileAndPreferenceCopiesRestoreEachOther) {
    const std::string stored = "11111111-2222-4333-8444-555555555555";
    const std::string other = "99999999-2222-4333-8444-555555555555";
    struct Case {
        const char* name;
        const char* file;        // null: no file
        const char* prefs;       // null: no value
        const char* expected;    // null: a new token
        const char* prefsAfter;  // "=": the token; null: untouched
    };
    const Case cases[] = {
        {"nothing stored", nullptr, nullptr, nullptr, "="},
        {"preference only", nullptr, stored.c_str(), stored.c_str(), "="},
        {"file only", stored.c_str(), nullptr, stored.c_str(), "="},
        {"file and preference differ", stored.c_str(), other.c_str(), stored.c_str(), nullptr},
        {"file unreadable", "bad\x01token", other.c_str(), other.c_str(), "="},
        {"both unreadable", "", "with space", nullptr, "="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceFiles device;
        if (c.file) device.WriteFile(kFile, c.file);
        if (c.prefs) device.SetPref(kPrefs, c.prefs);
        const std::string token = Start<ProfileUniqueIdentifierGooglePlay>(device);
        if (c.expected) {
            EXPECT_EQ(token, c.expected);
        } else {
            EXPECT_TRUE(ProfileUniqueIdentifier::IsUsableToken(token));
            EXPECT_NE(token, c.prefs ? c.prefs : "");
        }
        EXPECT_EQ(device.ReadFile(kFile), c.file && c.expected && std::string(c.file) == c.expected ? c.file : token);
        EXPECT_EQ(device.Pref(kPrefs), c.prefsAfter ? token : std::string(c.prefs));
        if (!c.file || !ProfileUniqueIdentifier::IsUsableToken(c.file)) {
            // A file the module wrote is the user's alone.
            struct stat info {};
            ASSERT_EQ(::stat(device.file(kFile).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }
        if (c.file && !ProfileUniqueIdentifier::IsUsableToken(c.file)) {
            // The unusable copy is kept, not lost.
            EXPECT_EQ(device.ReadFile(std::string(kFile) + ".unreadable"), c.file);
        }
        // The next start reads the same token.
        EXPECT_EQ(Start<ProfileUniqueIdentifierGooglePlay>(device), token);
    }
}

TEST(ProfileIdentityTest, TokenSurvivesAWipeOfThePreferences) {
    DeviceFiles device;
    const std::string token = Start<ProfileUniqueIdentifierGooglePlay>(device);
    {
        Engine::PreferenceStore store(device.prefs());
        store.DeleteAll();
        store.Save();
    }
    EXPECT_EQ(Start<ProfileUniqueIdentifierGooglePlay>(device), token);
    EXPECT_EQ(device.Pref(kPrefs), token);
    // And a lost file comes back from the preference copy.
    std::filesystem::remove(device.file(kFile));
    EXPECT_EQ(Start<ProfileUniqueIdentifierGooglePlay>(device), token);
    EXPECT_EQ(device.ReadFile(kFile), token);
}

TEST(ProfileIdentityTest, AppStoreModuleRewritesOneLineAndFallsBackToTheMigrationCopy) {
    const std::string stored = "11111111-2222-4333-8444-555555555555";
    {
        DeviceFiles device;
        device.WriteFile(kFile, stored + "\nsecond line\n");
        EXPECT_EQ(Start<ProfileUniqueIdentifierAppStore>(device), stored);
        EXPECT_EQ(device.ReadFile(kFile), stored + "\n");
        EXPECT_EQ(device.Pref("migration_id"), stored);
    }
    {
        DeviceFiles device;
        device.SetPref("migration_id", stored);
        EXPECT_EQ(Start<ProfileUniqueIdentifierAppStore>(device), stored);
        EXPECT_EQ(device.ReadFile(kFile), stored + "\n");
    }
    {
        // A data folder that cannot be made: warned, the token still given, nothing else written.
        DeviceFiles device;
        std::ofstream(device.folder.path() / "blocker") << "x";
        Corvel::RegisterCorvelTypes();
        Engine::TestPlayer player;
        player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(device.prefs()));
        player.context().device().set_dataFolder(
            std::make_unique<Engine::PersistentDataFolder>(device.folder.path() / "blocker" / "files"));
        auto& module = Engine::SceneNode::Create("Identity").AddComponent<ProfileUniqueIdentifierAppStore>();
        module.fileKey = kFile;
        const std::string token = module.GetIdentifier();
        EXPECT_TRUE(ProfileUniqueIdentifier::IsUsableToken(token));
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "AndroidId opening file for writing failed: "));
        EXPECT_FALSE(Engine::Preferences::HasKey("migration_id"));
    }
}

// A child starts the game again and again, each time rewriting the token; it is killed at
// random moments. Every later start reads the first token, never a fresh one.
TEST(ProfileIdentityTest, AKillDuringTheWriteNeverLosesTheToken) {
    DeviceFiles device;
    const std::string token = Start<ProfileUniqueIdentifierAppStore>(device);
    std::mt19937 random(20261228);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                Start<ProfileUniqueIdentifierAppStore>(device);
                // The other module's write of a missing file, too.
                std::filesystem::remove(device.file("other"));
                Engine::TestPlayer player;
                device.Install(player);
                auto& other = Engine::SceneNode::Create("Other").AddComponent<ProfileUniqueIdentifierGooglePlay>();
                other.fileKey = "other";
                other.prefsKey = kPrefs;
                other.GetIdentifier();
            }
        }
        usleep(std::uniform_int_distribution<int>(1000, 30000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(Start<ProfileUniqueIdentifierAppStore>(device), token) << "round " << round;
    }
}

// An identity module that cannot answer until the test says so.
class SlowIdentity : public ProfileUniqueIdentifier {
public:
    bool CanGetIdientifier() override {
        ++asked;
        return ready;
    }
    std::string GetIdentifier() override { return "slow-token"; }
    bool ready = false;
    int asked = 0;
};

TEST(ProfileIdentityTest, ProfileWaitsForTheIdentityModule) {
    Corvel::RegisterCorvelTypes();
    AppModules::Reset();
    Profile::Reset();
    Engine::TestPlayer player;
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    root.AddComponent<AppModules>();
    Engine::SceneNode& identity = Engine::SceneNode::Create("Identity");
    identity.transform().SetParent(&root.transform());
    SlowIdentity& slow = identity.AddComponent<SlowIdentity>();
    Engine::SceneNode& profileNode = Engine::SceneNode::Create("Profile");
    profileNode.transform().SetParent(&root.transform());
    Profile& profile = profileNode.AddComponent<Profile>();
    EXPECT_EQ(Profile::instance(), &profile);
    ASSERT_EQ(profile.GetIdentities().size(), 1u);
    EXPECT_FALSE(profile.GetIdentities()[0].has_value());
    for (int frame = 1; frame <= 3; ++frame) {
        player.Step();
        EXPECT_FALSE(profile.hasProfileToken()) << "frame " << frame;
    }
    slow.ready = true;
    player.Step();
    EXPECT_EQ(slow.asked, 5);  // at creation, then once per frame
    EXPECT_TRUE(profile.hasProfileToken());
    EXPECT_EQ(profile.GetIdentities()[0], "slow-token");
    EXPECT_EQ(profile.defaultUserName(), Engine::Device::deviceModel());
    AppModules::Reset();
    Profile::Reset();
}

}  // namespace ProfileIdentityTests
