// The built game races in a window (under the Xvfb that scripts/test starts) driven only by a
// scripted touch on the race's on-screen throttle and a scripted device tilt: the script
// replaces the window's own input, so no key is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/game_process.h"
#include "app/shell/window_closer.h"
#include "engine/math/color32.h"
#include "engine/render/png_codec.h"
#include "support/item_data_test.h"

namespace CorvelGameTouchRaceTests {

// The control frame's buttons in the 1280 × 720 window, in pixels from the bottom left (the
// frame's layer maps one unit to a pixel at this height).
constexpr int32_t kThrottleX = 1280 - 110, kThrottleY = 170;
constexpr int32_t kBrakeX = 1280 - 290, kBrakeY = 170;
// The tilt along x the device reports from the first frame.
constexpr double kTilt = 0.3;

// One frame of the race trace: the bike's point in the viewport and its last input.
struct TraceFrame {
    bool bike = false;
    double torque = 0, tilt = 0;
};

struct TouchRace {
    TestSupport::GameRun run;
    std::vector<TraceFrame> frames;
    std::optional<Engine::PngCodec::Image> during;
};

// A finger on the throttle from the start for ever: it goes down for 36 frames of every 40, as
// the button only takes a touch that begins on it and it shows once the race scene is ready.
// Between the touches Return goes down and up, which accepts the start-up's terms (only popups
// answer that key).
std::string Script() {
    std::ostringstream script;
    script << R"([{"frame": 0, "acceleration": {"x": )" << kTilt << R"(, "y": 0, "z": 0}})";
    for (int32_t k = 0; k < 1000; ++k) {
        script << ",\n{\"frame\": " << k * 40 << R"(, "touch": 0, "phase": "began", "x": )" << kThrottleX
               << ", \"y\": " << kThrottleY << "}";
        script << ",\n{\"frame\": " << k * 40 + 36 << R"(, "touch": 0, "phase": "ended", "x": )" << kThrottleX
               << ", \"y\": " << kThrottleY << "}";
        script << ",\n{\"frame\": " << k * 40 + 37 << R"(, "key": "Return", "down": true})";
        script << ",\n{\"frame\": " << k * 40 + 38 << R"(, "key": "Return", "down": false})";
    }
    script << "]";
    return script.str();
}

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
            double y = 0, z = 0;
            std::string camera;
            fields >> y >> z >> camera >> frame.torque >> frame.tilt;
            frame.bike = !fields.fail();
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

// One race for the whole suite (a run takes a minute); its checks are the tests.
class CorvelGameTouchRace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr) return;
        const TestSupport::TempFolder folder;
        const std::filesystem::path script = folder.path() / "touch.json";
        std::ofstream(script) << Script();
        const std::filesystem::path trace = folder.path() / "trace";
        race_ = std::make_unique<TouchRace>();
        bool closed = false;
        race_->run = TestSupport::RunGame(
            {"--window", "--no-sound", "--input-script", script.string(), "--race-trace", trace.string()},
            {std::string("DISPLAY=") + display},
            [&](pid_t pid, const std::string& out) {
                if (!closed && out.find("\nRewards: ") != std::string::npos)
                    closed = TestSupport::CloseWindowOf(display, pid);
            },
            std::chrono::minutes(4));
        race_->frames = ReadFrames(trace / "frames.txt");
        race_->during = ReadPng(trace / "race.png");
    }
    static void TearDownTestSuite() { race_.reset(); }
    void SetUp() override {
        if (race_ == nullptr) GTEST_SKIP() << "no display: scripts/test starts Xvfb; or set DISPLAY";
    }
    static const TouchRace& race() { return *race_; }

    static inline std::unique_ptr<TouchRace> race_;
};

TEST_F(CorvelGameTouchRace, TheTouchedThrottleDrivesTheBikeFromTheStart) {
    const std::vector<TraceFrame>& frames = race().frames;
    ASSERT_GT(frames.size(), 60u) << race().run.err;
    const auto driven =
        std::count_if(frames.begin(), frames.end(), [](const TraceFrame& f) { return f.bike && f.torque > 0.99; });
    // Held 36 of every 40 frames: most of the race's frames.
    EXPECT_GT(driven, static_cast<std::ptrdiff_t>(frames.size() / 2)) << race().run.err;
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const TraceFrame& f) { return f.bike && f.torque == 0; }))
        << "the finger's lifts release the throttle";
}

TEST_F(CorvelGameTouchRace, TheScriptedTiltLeansTheBike) {
    const std::vector<TraceFrame>& frames = race().frames;
    ASSERT_FALSE(frames.empty()) << race().run.err;
    // The tilt view feeds the lean-right key: the bike's lean is the acceleration while racing.
    const auto leaning = std::count_if(frames.begin(), frames.end(),
                                       [](const TraceFrame& f) { return f.bike && std::fabs(f.tilt - kTilt) < 0.01; });
    EXPECT_GT(leaning, static_cast<std::ptrdiff_t>(frames.size() / 2));
}

TEST_F(CorvelGameTouchRace, TheRaceFinishesAndPrintsItsTableAsWithTheKeyboard) {
    const TestSupport::GameRun& run = race().run;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> table;
    bool in = false;
    for (const std::string& line : run.out) {
        in = in || line.rfind("Race ", 0) == 0;
        if (!in) continue;
        if (line.rfind("Rewards: ", 0) == 0 || line.rfind("Flow started: ", 0) == 0) break;
        table.push_back(line);
    }
    // A new player's first race: the tutorial level against two bots.
    ASSERT_EQ(table.size(), 4u) << run.err;
    EXPECT_EQ(table[0].rfind("Race Tutorial1 on TestRace, seed ", 0), 0u) << table[0];
    const auto you = std::find_if(table.begin(), table.end(),
                                  [](const std::string& line) { return line.find(" (you)") != std::string::npos; });
    ASSERT_NE(you, table.end());
    EXPECT_EQ(you->find(" - "), std::string::npos) << "finished with a time: " << *you;
    EXPECT_NE(std::find(run.screens.begin(), run.screens.end(), "Screen shown: Frames/Ride"), run.screens.end());
}

TEST_F(CorvelGameTouchRace, TheScreenshotDuringTheRaceShowsTheButtons) {
    ASSERT_TRUE(race().during) << race().run.err;
    const Engine::PngCodec::Image& image = *race().during;
    ASSERT_EQ(image.width, 1280);
    // Rows are bottom first, as the buttons' positions.
    const auto at = [&image](int32_t x, int32_t y) {
        return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
    };
    // The throttle is green and the brake red, whatever the track behind them.
    struct Case {
        const char* name;
        int32_t x, y;
        bool green;
    };
    for (const Case& c : {Case{"throttle", kThrottleX, kThrottleY, true}, Case{"brake", kBrakeX, kBrakeY, false}}) {
        SCOPED_TRACE(c.name);
        const Engine::Color32 p = at(c.x, c.y);
        if (c.green) {
            EXPECT_GT(int(p.g), int(p.r) + 30) << int(p.r) << " " << int(p.g) << " " << int(p.b);
        } else {
            EXPECT_GT(int(p.r), int(p.g) + 30) << int(p.r) << " " << int(p.g) << " " << int(p.b);
        }
    }
}

}  // namespace CorvelGameTouchRaceTests
