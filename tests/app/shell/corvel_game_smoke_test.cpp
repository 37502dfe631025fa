// The built game as a child process, headless unless a test hands it a display, on the
// shipped data.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/game_process.h"
#include "app/shell/window_closer.h"
#include "engine/device/preference_store.h"
#include "engine/render/png_codec.h"
#include "support/item_data_test.h"

extern char** environ;

namespace CorvelGameSmokeTests {

using TestSupport::GameRun;
using TestSupport::RunGame;

TEST(CorvelGame, StartsHeadlessOnTheShippedDataToTheFirstScene) {
    const GameRun run = RunGame({"--startup-stats", "--no-race"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_GE(run.out.size(), 14u);
    const size_t n = run.out.size();
    // "Start-up finished: N steps in T s", after a progress line that reached step N of N.
    int steps = 0;
    ASSERT_EQ(std::sscanf(run.out[n - 14].c_str(), "Start-up finished: %d steps in ", &steps), 1) << run.out[n - 14];
    EXPECT_GE(steps, 5);
    EXPECT_EQ(run.out[n - 13], "First scene ready: Main");
    // The login popup covers the connection until the login; the start-up flow asks for the
    // terms once (the scripted player accepts them), then opens the placeholder main menu and
    // over it the new profile's welcome text and its reward, the two new offers, and the daily
    // bonus, claimed with Return, with its reward: each closed by the scripted player's Return.
    EXPECT_EQ(run.screens,
              (std::vector<std::string>{
                  "Screen shown: Overlay/Login", "Screen hidden: Overlay/Login", "Screen shown: Popups/TermsOfUse",
                  "Screen hidden: Popups/TermsOfUse", "Screen shown: Frames/MainMenu",
                  "Screen shown: Popups/ServerRewardText", "Screen hidden: Popups/ServerRewardText",
                  "Screen shown: Popups/RewardItemsPopup", "Screen hidden: Popups/RewardItemsPopup",
                  "Screen shown: Popups/BundleDetails", "Screen hidden: Popups/BundleDetails",
                  "Screen shown: Popups/RemoteBundle", "Screen hidden: Popups/RemoteBundle",
                  "Screen shown: Popups/DailyBonusPopup", "Screen hidden: Popups/DailyBonusPopup",
                  "Screen shown: Popups/RewardItemsPopup", "Screen hidden: Popups/RewardItemsPopup"}));
    // Then the start-up flow's one connect and login to the embedded local server with the
    // new profile's balances and shop, the desktop's one social platform, the games service's
    // stand-in, signed in at this first start, the garage's menu bike (the new profile's eight
    // starter parts, each with a Speed of 10: power 80 / 8), the rider menu's look (the free
    // default suit with its first style, as the new profile names none), the daily bonus's flow,
    // the flow's end, and the new profile's place on the first ranked leaderboard.
    EXPECT_EQ(run.out[n - 12].rfind("Game server: logged in, profile ", 0), 0u) << run.out[n - 12] << run.err;
    EXPECT_EQ(run.out[n - 11], "Balance: Coins 500, Gems 20") << run.err;
    EXPECT_EQ(run.out[n - 10], "Shop: 5 items, 2 new offers") << run.err;
    EXPECT_EQ(run.out[n - 9].rfind("Social GooglePlayGames: signed in as Local player (gpg:local-", 0), 0u)
        << run.out[n - 9];
    EXPECT_EQ(run.out[n - 8], "Garage: 8 parts, bike power 10") << run.err;
    EXPECT_EQ(run.out[n - 7], "Rider: PlaceholderSuit, PlaceholderStyle") << run.err;
    EXPECT_EQ(run.out[n - 6], "Flow started: DailyBonusFlow") << run.err;
    // The link step ends with its flow; the linked flow's own end line comes a frame later.
    EXPECT_EQ(run.out[n - 5], "Flow ended: Startup") << run.err;
    EXPECT_EQ(run.out[n - 4], "Flow ended: DailyBonusFlow") << run.err;
    EXPECT_EQ(run.out[n - 3], "Leaderboard GlobalRating: place 1, 0 RatingPoints (1 rows)") << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), "Flow started: Startup"), 1);
    EXPECT_LT(std::find(run.out.begin(), run.out.end(), "Flow started: Startup") - run.out.begin(),
              static_cast<std::ptrdiff_t>(n - 12));
    EXPECT_EQ(run.out[n - 2].rfind("Start-up wall time: ", 0), 0u) << run.out[n - 2];
    EXPECT_EQ(run.out[n - 1].rfind("Peak memory: ", 0), 0u) << run.out[n - 1];
    const std::string reached = "Start-up: step " + std::to_string(steps) + "/" + std::to_string(steps) + ", 100%, ";
    EXPECT_TRUE(std::any_of(run.out.begin(), run.out.end(),
                            [&reached](const std::string& line) { return line.rfind(reached, 0) == 0; }));
    // The timing log ends with the entry point, and nothing went wrong on the way.
    EXPECT_NE(run.err.find("Log: Finish Scene on: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Log: Enter point finish on: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error: "), std::string::npos) << run.err;
}

TEST(CorvelGame, ExitsNonZeroWithTheReasonWhenStartUpFails) {
    static std::atomic<int> counter{0};
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() /
        ("corvel_game_smoke_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(empty);
    const GameRun run = RunGame({}, {"CORVEL_DATA_DIR=" + empty.string()});
    std::filesystem::remove_all(empty);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Start-up failed: "), std::string::npos) << run.err;

    const GameRun wrong = RunGame({"--no-such-flag"});
    EXPECT_EQ(wrong.exitCode, 2);
}

// A TCP port on loopback: listening (each connection accepted and closed at once, so it is
// no game server) or, once closed, refusing connections.
class LoopbackPort {
public:
    LoopbackPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] {
            for (;;) {
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                ::close(client);
            }
        });
    }
    ~LoopbackPort() { Close(); }
    // Stops listening: the port then refuses connections.
    void Close() {
        if (fd_ < 0) return;
        ::shutdown(fd_, SHUT_RDWR);
        if (acceptor_.joinable()) acceptor_.join();
        ::close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
};

// A run that never logs in is a failed start-up, whatever stops the login.
TEST(CorvelGame, ExitsNonZeroWhenTheGivenServerDoesNotLogItIn) {
    LoopbackPort closed;
    const int deadPort = closed.port();
    closed.Close();
    LoopbackPort notAGate;
    ASSERT_NE(deadPort, 0);
    ASSERT_NE(notAGate.port(), 0);
    for (const int port : {deadPort, notAGate.port()}) {
        const GameRun run = RunGame({"--server", "127.0.0.1:" + std::to_string(port), "--no-race"});
        EXPECT_EQ(run.exitCode, 1) << "port " << port << "\n" << run.err;
        EXPECT_NE(run.err.find("Start-up failed: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << run.err;
        EXPECT_TRUE(std::none_of(run.out.begin(), run.out.end(),
                                 [](const std::string& line) { return line.rfind("Game server: logged in", 0) == 0; }));
        // The start-up flow's reconnect ended disconnected: no endless login wait.
        EXPECT_NE(std::find(run.out.begin(), run.out.end(), "Game server: not connected"), run.out.end()) << run.err;
    }
}

// Every flow step's start and end, through the flows' manager.
TEST(CorvelGame, FlowLogShowsEveryStartupStepStartingAndEnding) {
    const GameRun run = RunGame({"--no-race", "--flow-log"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : {"Log: Start action Startup/Startup", "Log: Start action Startup/01_Reconnect",
                             "Log: End action Startup/01_Reconnect", "Log: Start action Startup/03_ClearPrefs",
                             "Log: End action Startup/04_WaitCommands", "Log: End action Startup/Startup"}) {
        EXPECT_NE(run.err.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << run.err;
    }
}

// Start-up to the main scene, a second scene and back through the scene loader, then
// SIGTERM (twice): the quit runs once and the local stores are on the disk.
TEST(CorvelGame, VisitsASceneAndQuitsOnSigtermWithItsStoresSaved) {
    TestSupport::TempFolder playerData;
    bool signalled = false;
    const GameRun run =
        RunGame({"--visit", "Shop", "--keep-running"}, {"XDG_DATA_HOME=" + playerData.path().string()},
                [&signalled](pid_t pid, const std::string& out) {
                    // The screen and flow lines come as the frames open and the menu flow
                    // runs, between the scene lines.
                    std::string scenes;
                    std::istringstream lines(out);
                    for (std::string line; std::getline(lines, line);) {
                        if (line.rfind("Screen ", 0) != 0 && line.rfind("Flow ", 0) != 0) scenes += line + "\n";
                    }
                    if (signalled || scenes.find("Scene ready: Shop\nScene ready: Main\n") == std::string::npos) return;
                    signalled = true;
                    ::kill(pid, SIGTERM);
                    ::kill(pid, SIGTERM);
                });
    ASSERT_TRUE(signalled) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(std::find(run.out.begin(), run.out.end(), "First scene ready: Main"), run.out.end());
    EXPECT_TRUE(std::any_of(run.out.begin(), run.out.end(), [](const std::string& line) {
        return line.rfind("Game server: logged in", 0) == 0;
    })) << run.err;
    // The login popup until the login; the terms, accepted; the welcome text and its reward,
    // the new offers, and the daily bonus with its reward over the menu; the main menu goes with the main scene and the
    // menu flow opens it again when the player comes back.
    EXPECT_EQ(run.screens,
              (std::vector<std::string>{
                  "Screen shown: Overlay/Login", "Screen hidden: Overlay/Login", "Screen shown: Popups/TermsOfUse",
                  "Screen hidden: Popups/TermsOfUse", "Screen shown: Frames/MainMenu",
                  "Screen shown: Popups/ServerRewardText", "Screen hidden: Popups/ServerRewardText",
                  "Screen shown: Popups/RewardItemsPopup", "Screen hidden: Popups/RewardItemsPopup",
                  "Screen shown: Popups/BundleDetails", "Screen hidden: Popups/BundleDetails",
                  "Screen shown: Popups/RemoteBundle", "Screen hidden: Popups/RemoteBundle",
                  "Screen shown: Popups/DailyBonusPopup", "Screen hidden: Popups/DailyBonusPopup",
                  "Screen shown: Popups/RewardItemsPopup", "Screen hidden: Popups/RewardItemsPopup",
                  "Screen hidden: Frames/MainMenu", "Screen shown: Frames/MainMenu"}));
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), "Flow ended: BackToMenu"), 1) << run.err;
    size_t quits = 0;
    for (size_t at = run.err.find("Log: Quit\n"); at != std::string::npos; at = run.err.find("Log: Quit\n", at + 1))
        ++quits;
    EXPECT_EQ(quits, 1u) << run.err;
    EXPECT_EQ(run.err.find("Error: "), std::string::npos) << run.err;
    Engine::PreferenceStore stored(playerData.path() / "corvel" / "preferences.db");
    EXPECT_TRUE(stored.HasKey("Settings"));
}

// In a window the player answers the start-up's terms: an input script that presses Return
// (down one frame, up the next) every 20 frames, written into `folder`; its path.
std::string PlayerPressesReturn(const TestSupport::TempFolder& folder) {
    const std::filesystem::path path = folder.path() / "return.json";
    std::ofstream file(path);
    file << "[";
    for (int frame = 10; frame < 6000; frame += 20) {
        file << (frame == 10 ? "" : ",") << R"({"frame": )" << frame << R"(, "key": "Return", "down": true}, )"
             << R"({"frame": )" << frame + 1 << R"(, "key": "Return", "down": false})";
    }
    file << "]";
    return path.string();
}

TEST(CorvelGame, WithoutADisplayRunsHeadlessAndAWindowOnRequestFails) {
    const GameRun headless = RunGame({"--no-race"});
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_TRUE(std::any_of(headless.out.begin(), headless.out.end(),
                            [](const std::string& line) { return line.rfind("Window: none (", 0) == 0; }));
    EXPECT_TRUE(std::any_of(headless.out.begin(), headless.out.end(),
                            [](const std::string& line) { return line.rfind("Game server: logged in", 0) == 0; }));

    const GameRun required = RunGame({"--window"});
    EXPECT_EQ(required.exitCode, 1);
    EXPECT_NE(required.err.find("Start-up failed: no window: "), std::string::npos) << required.err;
    EXPECT_TRUE(std::none_of(required.out.begin(), required.out.end(),
                             [](const std::string& line) { return line.rfind("Game server: logged in", 0) == 0; }));
}

TEST(CorvelGame, InAWindowLogsInRunsItsFramesAndWritesTheScreenshot) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) GTEST_SKIP() << "no display: scripts/test starts Xvfb; or set DISPLAY";
    TestSupport::TempFolder folder;
    const std::filesystem::path shot = folder.path() / "out.png";
    const GameRun run = RunGame(
        {"--window", "--frames", "120", "--screenshot", shot.string(), "--input-script", PlayerPressesReturn(folder)},
        {std::string("DISPLAY=") + display});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::any_of(run.out.begin(), run.out.end(),
                            [](const std::string& line) { return line.rfind("Window: 1280x720, OpenGL ", 0) == 0; }));
    EXPECT_TRUE(std::any_of(run.out.begin(), run.out.end(),
                            [](const std::string& line) { return line.rfind("Game server: logged in", 0) == 0; }));
    std::ifstream file(shot, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    const auto image = Engine::PngCodec::Decode(bytes, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);
    // The main scene's placeholder garage: its camera's clear colour at the top edge, and at
    // the centre the lit ground behind the turntable, which is neither that colour nor black.
    const auto at = [&image](int32_t x, int32_t y) { return image->pixels[static_cast<size_t>(y) * 1280 + x]; };
    const Engine::Color32 sky = at(640, 719);  // rows bottom first: the top row is the last
    EXPECT_NEAR(sky.r, 158, 2);
    EXPECT_NEAR(sky.g, 179, 2);
    EXPECT_NEAR(sky.b, 204, 2);
    const Engine::Color32 centre = at(640, 360);
    EXPECT_FALSE(centre == sky);
    EXPECT_GT(int(centre.r) + int(centre.g) + int(centre.b), 0);
    // The turntable stands in the middle, below the orbiting camera: its dark plate (180 rows
    // from the bottom, left of the bike) against the ground beside it, left of the menu's
    // entries.
    const Engine::Color32 plate = at(450, 180);
    const Engine::Color32 beside = at(100, 180);
    EXPECT_LT(int(plate.r) + int(plate.g) + int(plate.b) + 200, int(beside.r) + int(beside.g) + int(beside.b));
}

TEST(CorvelGame, TheDebugGuiSwitchShowsTheStartUpTimingsAtTheTopLeft) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) GTEST_SKIP() << "no display: scripts/test starts Xvfb; or set DISPLAY";
    // One screenshot of the 30th frame for a list of arguments and environment entries.
    auto shoot = [display](const std::vector<std::string>& extra, const std::string& variable) {
        TestSupport::TempFolder folder;
        const std::filesystem::path shot = folder.path() / "out.png";
        std::vector<std::string> arguments = {
            "--window", "--frames", "30", "--screenshot", shot.string(), "--input-script", PlayerPressesReturn(folder)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::vector<std::string> environment = {std::string("DISPLAY=") + display};
        if (!variable.empty()) environment.push_back(variable);
        const GameRun run = RunGame(arguments, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::ifstream file(shot, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        auto image = Engine::PngCodec::Decode(bytes, error);
        EXPECT_TRUE(image) << error;
        return image;
    };
    const auto plain = shoot({}, "");
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->width, 1280);
    struct Case {
        std::vector<std::string> arguments;
        std::string environment;
    };
    const Case cases[] = {{{"--debug-gui"}, ""}, {{}, "CORVEL_DEBUG_GUI=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? c.environment : c.arguments[0]);
        const auto image = shoot(c.arguments, c.environment);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, plain->width);
        ASSERT_EQ(image->height, plain->height);
        // Rows bottom first; the box is 510 wide and at least 40 high from the top left, drawn
        // over the scene: nearly every pixel there differs from the run without the switch.
        int32_t sameInBox = 0;
        for (int32_t top = 0; top < 40; ++top) {
            for (int32_t x = 0; x < 510; ++x) {
                const size_t at = static_cast<size_t>(image->height - 1 - top) * 1280u + static_cast<size_t>(x);
                const Engine::Color32 p = image->pixels[at];
                const Engine::Color32 q = plain->pixels[at];
                if (p.r == q.r && p.g == q.g && p.b == q.b) ++sameInBox;
            }
        }
        EXPECT_LT(sameInBox, 510 * 40 / 20);
    }
}

TEST(CorvelGame, AScreenshotInTheFirstFramesShowsTheLoadingScreenAndItsCaption) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) GTEST_SKIP() << "no display: scripts/test starts Xvfb; or set DISPLAY";
    TestSupport::TempFolder folder;
    const std::filesystem::path shot = folder.path() / "start.png";
    const GameRun run = RunGame({"--window", "--frames", "1", "--screenshot", shot.string(), "--screenshot-frame", "5",
                                 "--input-script", PlayerPressesReturn(folder)},
                                {std::string("DISPLAY=") + display});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(shot, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    const auto image = Engine::PngCodec::Decode(bytes, error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);
    // Rows run from the bottom. The bar (orange, 360 x 16) sits 50 pixels below the centre,
    // over the sliced background (blue-grey, 480 x 200) on the dark clear colour.
    auto at = [&image](int32_t x, int32_t y) { return image->pixels[static_cast<size_t>(y) * 1280 + x]; };
    const Engine::Color32 bar = at(640, 360 - 50);
    EXPECT_GE(bar.r, 240);
    EXPECT_NEAR(bar.g, 140, 4);
    EXPECT_LE(bar.b, 30);
    const Engine::Color32 background = at(640, 360 + 50);
    EXPECT_NEAR(background.b, static_cast<int>(0.42 * 160), 4);
    // The "Loading" caption: white glyph pixels 20 pixels above the centre.
    int32_t white = 0;
    for (int32_t y = 360; y < 400; ++y) {
        for (int32_t x = 560; x < 720; ++x) {
            const Engine::Color32 p = at(x, y);
            white += p.r >= 240 && p.g >= 240 && p.b >= 240 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 50);
    const Engine::Color32 clear = at(10, 10);
    EXPECT_NEAR(clear.b, static_cast<int>(0.1 * 255 + 0.5), 2);
}

TEST(CorvelGame, ClosingTheWindowEndsTheRunBeforeOrAfterTheLogin) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) GTEST_SKIP() << "no display: scripts/test starts Xvfb; or set DISPLAY";
    struct Case {
        const char* when;  // the line after which the window is closed
        int exitCode;
        const char* says;
    };
    // Past the start-up flow, whose terms the player accepted.
    const Case cases[] = {
        {"Window: ", 1, "Window closed"},
        {"Flow ended: Startup", 0, ""},
    };
    const TestSupport::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        bool closed = false;
        const GameRun run = RunGame({"--window", "--no-race", "--input-script", PlayerPressesReturn(folder)},
                                    {std::string("DISPLAY=") + display}, [&](pid_t pid, const std::string& out) {
                                        if (!closed && out.find(std::string("\n") + c.when) != std::string::npos) {
                                            closed = TestSupport::CloseWindowOf(display, pid);
                                        }
                                    });
        ASSERT_TRUE(closed) << run.err;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.says[0] != '\0') {
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        }
        // Past the start-up the game's quit callbacks are there to go out (and save).
        if (c.exitCode == 0) {
            EXPECT_NE(run.err.find("Log: Quit\n"), std::string::npos) << run.err;
        }
    }
}

}  // namespace CorvelGameSmokeTests
