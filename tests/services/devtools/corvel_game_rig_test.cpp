// The built game's rig: headless with its built-in drive, and in a window (under Xvfb) driven
// by a scripted touch on its on-screen throttle.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/png_codec.h"
#include "support/item_data_test.h"

namespace CorvelGameRigTests {

struct RigRun {
    int exitCode = -1;
    std::vector<std::string> speeds;  // the "Rig t=" lines
    std::string err;
};

// Runs the game with `arguments` on the data folder `data`; `display` empty: headless.
RigRun RunGame(const std::string& arguments, const std::string& display, const TestSupport::TempFolder& data) {
    const std::string errPath = (data.path() / "stderr.txt").string();
    // env's options come before its assignments.
    const std::string screen = display.empty() ? "" : "DISPLAY=" + display + " ";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u CORVEL_DEBUG_GUI " + screen +
                                "XDG_DATA_HOME=" + data.path().string() + " timeout 600 " + CORVEL_GAME_EXECUTABLE +
                                " " + arguments + " 2>" + errPath + " </dev/null";
    RigRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string text;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Rig t=", 0) == 0) run.speeds.push_back(line);
    }
    std::ifstream err(errPath);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

// On a fresh data folder.
RigRun RunGame(const std::string& arguments, const std::string& display = {}) {
    const TestSupport::TempFolder data;
    return RunGame(arguments, display, data);
}

float Speed(const std::string& line) {
    float t = 0, speed = 0;
    return std::sscanf(line.c_str(), "Rig t=%f speed %f", &t, &speed) == 2 ? speed : -1;
}

TEST(PhysicsRigGameTest, HeadlessTheDrivePrintsFiveSpeedLinesTheSameEachRun) {
    const RigRun first = RunGame("--headless --rig");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.speeds.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first.speeds[i].rfind("Rig t=" + std::to_string(i + 1) + ".00 speed ", 0), 0u) << first.speeds[i];
    }
    EXPECT_GT(Speed(first.speeds[0]), 1.0f);  // Up held from the start
    const RigRun second = RunGame("--headless --rig --rig-seconds 3");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.speeds, std::vector<std::string>(first.speeds.begin(), first.speeds.begin() + 3));
}

TEST(PhysicsRigWindowTest, TheRigShowsItsRedSpeedLabelAndItsThrottleButtonSpeedsItUp) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) GTEST_SKIP() << "no display: scripts/test starts Xvfb; or set DISPLAY";
    const TestSupport::TempFolder folder;
    const std::filesystem::path shot = folder.path() / "rig.png";
    // The throttle button: 540 px right of the centre, 250 below it, of a 1280 × 720 window
    // (positions from the bottom left); held from the rig's 30th frame on.
    const std::filesystem::path script = folder.path() / "touch.json";
    std::ofstream(script) << R"([{"frame": 30, "touch": 0, "phase": "began", "x": 1180, "y": 110}])";
    // The start-up asks a new player for the terms of use before the rig: a headless start on
    // the same data folder answers them first (its scripted player accepts).
    const TestSupport::TempFolder data;
    const RigRun accepted = RunGame("--headless --no-race", {}, data);
    ASSERT_EQ(accepted.exitCode, 0) << accepted.err;
    const RigRun run = RunGame(
        "--window --rig --debug-gui --frames 300 --screenshot " + shot.string() + " --input-script " + script.string(),
        display, data);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_GE(run.speeds.size(), 3u) << run.err;
    EXPECT_GT(Speed(run.speeds.back()), 2.0f) << run.speeds.back();

    std::ifstream file(shot, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    const auto image = Engine::PngCodec::Decode(bytes, error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 1280);
    // The labels' text at (10, 10, 150, 100) from the top left is red; rows are bottom first.
    int32_t red = 0;
    for (int32_t top = 10; top < 110; ++top) {
        for (int32_t x = 10; x < 160; ++x) {
            const Engine::Color32 p = image->pixels[static_cast<size_t>(image->height - 1 - top) * 1280u + x];
            if (p.r > 180 && p.g < 80 && p.b < 80) ++red;
        }
    }
    EXPECT_GT(red, 100);
}

}  // namespace CorvelGameRigTests
