/*
 * Checks how screen size and insets become a safe area, and when a change of screen is reported.
 * The first tests feed settings through a fake environment or set them on the player's device
 * info, then compare rectangles. The event tests change the same info between frames and step the
 * player, since a change is noticed only when a frame runs. Their handlers sit on a process-wide
 * event, so each test removes its own through a destructor.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"

namespace ScreenTests {

// The reader holds its own copy of the map, so it may outlive the argument. A name not in the map
// gives nullopt, the same as an unset variable.
Engine::EnvironmentReader FixedScreenEnv(std::map<std::string, std::string> values) {
    return [values](std::string_view name) -> std::optional<std::string> {
        const auto it = values.find(std::string(name));
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SafeArea, ConfiguredInsetsComeOffTheScreenAndBadOnesAreRefused) {
    struct Case {
        const char* insets;
        Engine::Rect area;
        bool warned;
    };
    // The insets are left, right, top, bottom, and the rectangle's y counts from the bottom edge.
    // "90,0,40,20" on 1920x1080 gives x 90, y 20, width 1920 - 90 - 0 = 1830 and height 1080 - 40
    // - 20 = 1020. In the clamped case left and top are taken first: top 700 leaves 380, so bottom
    // shrinks to 380 and the height is 0.
    const Case cases[] = {
        {"90,0,40,20", {90, 20, 1830, 1020}, false},
        {" 0, 10 ,0,0", {0, 0, 1910, 1080}, false},
        // Insets past the screen are clamped to it.
        {"1000,1000,700,700", {1000, 380, 0, 0}, false},
        {"90,0", {0, 0, 1920, 1080}, true},
        {"a,b,c,d", {0, 0, 1920, 1080}, true},
        {"1,2,3,-4", {0, 0, 1920, 1080}, true},
        {"1,2,3,4,5", {0, 0, 1920, 1080}, true},
        {"1,2,,4", {0, 0, 1920, 1080}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insets);
        Engine::TestPlayer player;
        const auto info = Engine::DeviceInfo::Read(
            FixedScreenEnv({{"CORVEL_SCREEN", "1920x1080"}, {"CORVEL_SAFE_AREA", c.insets}}), "corvel");
        EXPECT_EQ(info.safeArea(), c.area);
        // Clamping is silent; a malformed list logs exactly one warning and is dropped whole,
        // leaving the full screen.
        EXPECT_EQ(player.log().entries().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "CORVEL_SAFE_AREA"));
        }
    }
    EXPECT_EQ(Engine::DeviceInfo::Read(FixedScreenEnv({}), "corvel").safeArea(), Engine::Rect(0, 0, 1280, 720));
}

TEST(SafeArea, TheFacadeReadsThePlayersScreen) {
    Engine::TestPlayer player;
    EXPECT_EQ(Engine::Device::safeArea(), Engine::Rect(0, 0, 1280, 720));
    player.context().device().info().safeAreaInsets = {10, 20, 30, 40};
    EXPECT_EQ(Engine::Device::safeArea(), Engine::Rect(10, 40, 1250, 650));
}

TEST(ScreenChanged, RaisedOnceInTheEarlyUpdateOfTheFrameThatSeesAChange) {
    Engine::TestPlayer player;
    std::vector<std::string> heard;
    // The event is process-wide: the handler goes with the test, however it ends.
    struct Hooked {
        decltype(Engine::Device::screenChanged)::Handler handler;
        // Runs before heard is destroyed, because hooked is declared later, so the event never
        // keeps a handler with a dangling reference.
        ~Hooked() { Engine::Device::screenChanged.Remove(handler); }
    } hooked{Engine::Device::screenChanged.Add([&heard] {
        heard.push_back(std::to_string(Engine::Device::screenWidth()) + "x" +
                        std::to_string(Engine::Device::screenHeight()));
    })};
    // Update runs after the early-update pass: it sees the report already made.
    player.context().AddPhaseHook(Engine::FramePhase::EarlyUpdate, [&heard] { heard.push_back("early"); });
    player.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"early"});
    Engine::DeviceInfo& info = player.context().device().info();
    info.screenWidth = 400;
    info.screenHeight = 300;
    player.Frames(2);
    // The first "early" is from the step before the change. Of the two new frames only the first
    // reports, and it does so ahead of its "early".
    EXPECT_EQ(heard, (std::vector<std::string>{"early", "400x300", "early", "early"}));
    heard.clear();
    // The size stays 400x300, so this report can only come from the changed inset.
    info.safeAreaInsets.top = 20;
    player.Frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"400x300", "early", "early"}));
    heard.clear();
    // Changed and changed back between two frames: nothing to report.
    info.screenWidth = 500;
    info.screenWidth = 400;
    player.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"early"});
}

TEST(ScreenChanged, AFailingHandlerIsLoggedAndTheOthersStillHear) {
    Engine::TestPlayer player;
    int32_t heard = 0;
    struct Hooked {
        std::vector<decltype(Engine::Device::screenChanged)::Handler> handlers;
        ~Hooked() {
            for (const auto& handler : handlers) Engine::Device::screenChanged.Remove(handler);
        }
    } hooked;
    // Added ahead of the counting handler: an exception that escaped the event would leave heard
    // at 0.
    hooked.handlers.push_back(Engine::Device::screenChanged.Add([] { throw std::runtime_error("layout failed"); }));
    hooked.handlers.push_back(Engine::Device::screenChanged.Add([&heard] { ++heard; }));
    // A frame with the screen unchanged, so that the new width is what the next one reports; heard
    // ending at 1 shows that this frame raised nothing.
    player.Step();
    player.context().device().info().screenWidth = 800;
    player.Step();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Exception, "layout failed"));
}

}  // namespace ScreenTests
