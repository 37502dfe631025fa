// The built game races in a window (under the Xvfb that scripts/test starts): the player
// drives with the window's keyboard, the race camera follows the local bike, and the result
// table and rewards are printed as headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/game_process.h"
#include "app/shell/window_closer.h"
#include "engine/render/png_codec.h"
#include "support/item_data_test.h"

namespace CorvelGameWindowRaceTests {

// X's key symbol of the W key, the race input's first throttle binding.
constexpr unsigned long kThrottleKey = 0x77;

struct WindowRace {
    TestSupport::GameRun run;
    bool pressed = false;
    std::vector<std::string> table;
};

// The table lines: from the "Race " line to the rewards line.
std::vector<std::string> Table(const TestSupport::GameRun& run) {
    std::vector<std::string> table;
    bool in = false;
    for (const std::string& line : run.out) {
        in = in || line.rfind("Race ", 0) == 0;
        if (!in) continue;
        if (line.rfind("Rewards: ", 0) == 0 || line.rfind("Flow started: ", 0) == 0) break;
        table.push_back(line);
    }
    return table;
}

// A data folder whose player has accepted the start-up's terms of use: a headless start on it
// answers them (its scripted player accepts), so the window runs below ask nothing. Keys sent
// through X reach a window only while nothing else on the shared display takes them.
std::string AcceptedTerms(const TestSupport::TempFolder& data) {
    const std::string home = "XDG_DATA_HOME=" + data.path().string();
    const TestSupport::GameRun run = TestSupport::RunGame({"--headless", "--no-race"}, {home});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return home;
}

// Races seed 3 in a window on `display`, writing the race trace to `trace`. The throttle key
// goes down once the game has logged in and is pressed again every 200 ms, as a held key
// repeats: the window tests beside this one share the display, and the game forgets its held
// keys whenever one of their windows takes the keyboard focus. The window is closed once the
// rewards are printed.
WindowRace Race(const char* display, const std::filesystem::path& trace) {
    WindowRace race;
    bool closed = false;
    std::atomic<pid_t> game{0};
    std::atomic<bool> done{false};
    std::thread repeater([&] {
        while (!done) {
            if (const pid_t pid = game; pid != 0) TestSupport::SendKeyTo(display, pid, kThrottleKey, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    const TestSupport::TempFolder data;
    const std::string home = AcceptedTerms(data);
    race.run = TestSupport::RunGame(
        {"--window", "--no-sound", "--seed", "3", "--race-trace", trace.string()},
        {std::string("DISPLAY=") + display, home},
        [&](pid_t pid, const std::string& out) {
            if (!race.pressed && out.find("\nGame server: logged in") != std::string::npos) {
                race.pressed = TestSupport::SendKeyTo(display, pid, kThrottleKey, true);
                if (race.pressed) game = pid;
            }
            if (!closed && out.find("\nRewards: ") != std::string::npos) {
                game = 0;
                closed = TestSupport::CloseWindowOf(display, pid);
            }
        },
        std::chrono::minutes(4));
    done = true;
    repeater.join();
    race.table = Table(race.run);
    return race;
}

struct TraceFrame {
    double x = 0, y = 0, z = 0;
    bool bike = false;
    bool raceCamera = false;
};

std::vector<TraceFrame> ReadFrames(const std::filesystem::path& file) {
    std::vector<TraceFrame> frames;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int32_t index = 0;
        std::string first;
        fields >> index >> first;
        TraceFrame frame;
        if (first != "none") {
            frame.bike = true;
            frame.x = std::stod(first);
            std::string camera;
            fields >> frame.y >> frame.z >> camera;
            frame.raceCamera = camera == "race";
        }
        frames.push_back(frame);
    }
    return frames;
}

std::optional<Engine::PngCodec::Image> ReadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    return Engine::PngCodec::Decode(bytes, error);
}

TEST(CorvelGameWindowRace, TheThrottleHeldThroughTheWindowsKeyboardFinishesWithTheRaceCameraOnTheBike) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) GTEST_SKIP() << "no display: scripts/test starts Xvfb; or set DISPLAY";
    const TestSupport::TempFolder folder;
    const std::filesystem::path trace = folder.path() / "trace";
    const WindowRace race = Race(display, trace);
    ASSERT_TRUE(race.pressed) << race.run.err;
    EXPECT_EQ(race.run.exitCode, 0) << race.run.err;
    // The table as headless: a new player's first race is the tutorial level's, its line and
    // three racers, the local one finished with a time.
    ASSERT_EQ(race.table.size(), 4u) << race.run.err;
    EXPECT_EQ(race.table[0], "Race Tutorial1 on TestRace, seed 3");
    const auto you = std::find_if(race.table.begin(), race.table.end(),
                                  [](const std::string& line) { return line.find(" (you)") != std::string::npos; });
    ASSERT_NE(you, race.table.end());
    EXPECT_EQ(you->find(" - "), std::string::npos) << *you;
    EXPECT_TRUE(std::any_of(race.run.out.begin(), race.run.out.end(),
                            [](const std::string& line) { return line.rfind("Rewards: rating ", 0) == 0; }));

    // Every frame of the race: the bike inside the main camera's viewport, which is the race
    // camera's. A race of more than 15 s has many of them, even on a slow machine.
    const std::vector<TraceFrame> frames = ReadFrames(trace / "frames.txt");
    ASSERT_GT(frames.size(), 60u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const TraceFrame& frame = frames[i];
        if (!frame.bike) continue;
        ASSERT_TRUE(frame.raceCamera) << "frame " << i;
        ASSERT_TRUE(frame.x >= 0 && frame.x <= 1 && frame.y >= 0 && frame.y <= 1 && frame.z > 0)
            << "frame " << i << ": " << frame.x << " " << frame.y << " " << frame.z;
    }
    EXPECT_GT(std::count_if(frames.begin(), frames.end(), [](const TraceFrame& f) { return f.bike; }), 60);

    // The screenshot during the race is the race camera's view further down the track: not one
    // colour, and unlike the one at the start.
    const auto start = ReadPng(trace / "start.png");
    const auto during = ReadPng(trace / "race.png");
    ASSERT_TRUE(start && during);
    ASSERT_EQ(start->pixels.size(), during->pixels.size());
    const Engine::Color32 first = during->pixels.front();
    const auto unlike = [](const Engine::Color32& a, const Engine::Color32& b) {
        return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b)) > 24;
    };
    size_t otherColour = 0;
    size_t changed = 0;
    for (size_t i = 0; i < during->pixels.size(); ++i) {
        otherColour += unlike(during->pixels[i], first) ? 1 : 0;
        changed += unlike(during->pixels[i], start->pixels[i]) ? 1 : 0;
    }
    EXPECT_GT(otherColour, during->pixels.size() / 20);
    EXPECT_GT(changed, during->pixels.size() / 50);
}

TEST(CorvelGameWindowRace, AWindowClosedDuringTheRaceEndsTheGameWithExitCodeOne) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) GTEST_SKIP() << "no display: scripts/test starts Xvfb; or set DISPLAY";
    const TestSupport::TempFolder folder;
    bool closed = false;
    const TestSupport::TempFolder data;
    const std::string home = AcceptedTerms(data);
    // The race's first frame writes the start screenshot: the window is closed then.
    const TestSupport::GameRun run = TestSupport::RunGame(
        {"--window", "--no-sound", "--race-trace", (folder.path() / "trace").string()},
        {std::string("DISPLAY=") + display, home},
        [&](pid_t pid, const std::string& out) {
            if (!closed && out.find("start.png") != std::string::npos)
                closed = TestSupport::CloseWindowOf(display, pid);
        },
        std::chrono::minutes(2));
    ASSERT_TRUE(closed) << run.err;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Window closed"), std::string::npos) << run.err;
    EXPECT_TRUE(Table(run).empty());
}

}  // namespace CorvelGameWindowRaceTests
