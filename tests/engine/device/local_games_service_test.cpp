/*
 * Checks the local games service: its account, sign-in, achievement progress and the timing of its
 * answers. Requests report through callbacks, which run inside the call when answerDelayFrames is
 * 0 and otherwise in a later step of the player; holding the answers overrides a delay of 0. The
 * account, the remembered sign-in and the progress live in a file under the data folder, so a
 * second set of services over the same folder finds them again.
 */
#include "engine/device/local_games_service.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/device/temp_folder.h"

namespace LocalGamesServiceTests {

using Engine::LocalGamesService;

Engine::EnvironmentReader DataDir(const std::filesystem::path& folder) {
    return [folder](std::string_view name) -> std::optional<std::string> {
        if (name == "CORVEL_DATA_DIR") return folder.string();
        return std::nullopt;
    };
}

LocalGamesService& Local(Engine::DeviceServices& services) {
    return dynamic_cast<LocalGamesService&>(services.gamesService());
}

TEST(LocalGamesService, SignInIsRememberedAndKeptOnDiskWithTheHighestProgress) {
    Engine::TestPlayer player;
    TestSupport::TempFolder folder;
    std::string account;
    {
        auto services = Engine::DeviceServices::ForDesktop("corvel", DataDir(folder.path()));
        LocalGamesService& service = Local(*services);
        // Answers now arrive inside the call, so the checks below need no step.
        service.answerDelayFrames = 0;
        account = service.accountId();
        // The prefix has 6 characters and 16 hexadecimal digits follow, 22 in all; the digit check
        // starts at index 6 to skip the prefix.
        EXPECT_EQ(account.size(), 22u);
        EXPECT_EQ(account.rfind("local-", 0), 0u);
        EXPECT_EQ(account.find_first_not_of("0123456789abcdef", 6), std::string::npos);

        std::vector<std::string> answers;
        auto record = [&answers](bool success, const std::string& error) {
            answers.push_back(success ? "ok" : "failed: " + error);
        };
        // A sign-in that is not interactive succeeds only from a remembered one, and a fresh
        // account has none.
        service.SignIn(false, record);
        EXPECT_FALSE(service.isSignedIn());
        service.SignIn(true, record);
        EXPECT_TRUE(service.isSignedIn());
        EXPECT_EQ(service.userId(), account);
        EXPECT_EQ(service.userName(), "Local player");
        EXPECT_EQ(answers, (std::vector<std::string>{"failed: No remembered sign-in", "ok"}));
        service.ReportProgress("a", 20, {});
        // The lower value is still listed as a report, but the stored progress stays at 20, as the
        // reload below shows.
        service.ReportProgress("a", 10, {});
        ASSERT_EQ(service.reports().size(), 2u);
        EXPECT_EQ(service.reports()[1].percent, 10);
        EXPECT_EQ(service.signIns().size(), 2u);
        EXPECT_FALSE(service.signIns()[0].interactive);
    }
    auto services = Engine::DeviceServices::ForDesktop("corvel", DataDir(folder.path()));
    LocalGamesService& service = Local(*services);
    service.answerDelayFrames = 0;
    EXPECT_EQ(service.accountId(), account);
    bool signedIn = false;
    service.SignIn(false, [&signedIn](bool success, const std::string&) { signedIn = success; });
    EXPECT_TRUE(signedIn);
    std::optional<std::vector<Engine::GamesService::Achievement>> loaded;
    service.LoadAchievements([&loaded](const auto& list) { loaded = list; });
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0].id, "a");
    EXPECT_EQ((*loaded)[0].percentCompleted, 20);

    service.SignOut();
    EXPECT_FALSE(service.isSignedIn());
    // Starting from true makes sure the false comes from the callback. Signing out has also
    // forgotten the remembered sign-in.
    signedIn = true;
    service.SignIn(false, [&signedIn](bool success, const std::string&) { signedIn = success; });
    EXPECT_FALSE(signedIn);
}

TEST(LocalGamesService, AnUnreadableFileIsMovedAsideAndTheAccountStartsFresh) {
    Engine::TestPlayer player;
    TestSupport::TempFolder folder;
    // The folder has to exist first, since an output stream creates the file but not its
    // directories.
    std::filesystem::create_directories(folder.path() / "files");
    // This is valid JSON, but the account is a number and not a text. The whole content is
    // refused, so signedIn does not count either.
    std::ofstream(folder.path() / "files" / "games_service.json") << R"({"account": 7, "signedIn": true})";
    auto services = Engine::DeviceServices::ForDesktop("corvel", DataDir(folder.path()));
    LocalGamesService& service = Local(*services);
    EXPECT_FALSE(service.rememberedSignIn());
    EXPECT_EQ(service.accountId().rfind("local-", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "files" / "games_service.json.bad"));
    int32_t warnings = 0;
    for (const Engine::LogEntry& entry : player.log().entries())
        if (entry.type == Engine::LogType::Warning && entry.message.find("moved aside") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST(LocalGamesService, AnswersComeInTheFramesEarlyUpdateAfterTheirDelay) {
    Engine::TestPlayer player;
    LocalGamesService& service = dynamic_cast<LocalGamesService&>(Engine::Device::gamesService());
    std::vector<std::string> answers;
    service.SignIn(true, [&](bool success, const std::string&) { answers.push_back(success ? "in" : "failed"); });
    EXPECT_TRUE(answers.empty());  // never inside the call by default
    EXPECT_FALSE(service.isSignedIn());
    player.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"in"}));

    service.answerDelayFrames = 2;
    service.FailNextReport();
    service.ReportProgress("x", 50, [&](bool success) { answers.push_back(success ? "reported" : "refused"); });
    service.ReportProgress("x", 40, [&](bool success) { answers.push_back(success ? "reported" : "refused"); });
    // With a delay of 2 the first step brings nothing and the second brings both answers in
    // request order.
    player.Step();
    EXPECT_EQ(answers.size(), 1u);
    player.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"in", "refused", "reported"}));
    // The refused 50 was not stored; otherwise the highest value would be 50 and not 40.
    EXPECT_EQ(service.storedPercent("x"), 40);

    service.answerDelayFrames = 0;
    service.HoldAnswers();
    service.FailNextLoad();
    service.LoadAchievements([&](const auto& list) { answers.push_back(list ? "loaded" : "no list"); });
    player.Frames(3);
    EXPECT_EQ(answers.size(), 3u);
    service.ReleaseAnswers();
    // Releasing does not answer by itself; the held answer comes in the next step.
    EXPECT_EQ(answers.size(), 3u);
    player.Step();
    EXPECT_EQ(answers.back(), "no list");

    service.FailNextSignIn("denied");
    service.SignIn(true, [&](bool, const std::string& error) { answers.push_back(error); });
    EXPECT_EQ(answers.back(), "denied");
    // The sign-in at the start of the test had succeeded, so a failed one also ends the earlier
    // sign-in.
    EXPECT_FALSE(service.isSignedIn());

    service.ShowAchievements();
    EXPECT_EQ(service.screensShown(), (std::vector<std::string>{"achievements"}));
}

TEST(DeviceInfo, UserNameIsTheLoginNameOfTheProcess) {
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    // The reader finds no variable, so the name must come from the user database and not from the
    // environment.
    const Engine::DeviceInfo info =
        Engine::DeviceInfo::Read([](std::string_view) { return std::optional<std::string>(); }, "corvel");
    EXPECT_EQ(info.userName, entry->pw_name);
}

}  // namespace LocalGamesServiceTests
