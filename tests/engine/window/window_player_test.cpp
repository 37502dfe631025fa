/*
 * Drives an SDL window and a player through single frames and checks how window events turn into
 * engine state: screen size, quitting, pausing, frame pacing and the screen saver. Events go into
 * SDL's own queue and take effect in the next Frame(), so the tests push first, run a frame and
 * then look. Frame() returns false once the run has ended. The pacing tests read time from the
 * fixture's clock, which makes the intervals between frames exact.
 */
#include "engine/window/window_player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/application_state.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/window/frame_pacer.h"
#include "support/window_test.h"

namespace WindowPlayerTests {

using Engine::FramePacer;

// Records the application callbacks it gets.
class Listener : public Engine::Behaviour {
public:
    // Kept in order of arrival, so a test compares the whole history and a callback that came
    // twice shows up as an extra entry.
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override {
        heard.push_back("quit");
        // Written during the quit itself. The close test then finds the key present and nothing
        // unsaved, which holds only if the preferences are saved after this callback has run.
        Engine::Preferences::SetString("quit", "seen");
    }
};

void PushWindowEvent(Engine::Window& window, Uint8 what) {
    (void)window;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = 1;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on an error, so only 1 passes. A failed ASSERT leaves just this helper: the calling
    // test runs on, marked as failed.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class WindowPlayerTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        // Done before the base class sets anything up, so whatever it creates already finds the
        // engine types registered.
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
    }
};

TEST_F(WindowPlayerTest, TheScreenFollowsTheDrawableFromTheNextFrame) {
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Engine::Device::screenWidth(), 320);
    EXPECT_EQ(Engine::Device::screenHeight(), 240);
    Engine::Camera& camera = Engine::SceneNode::Create("Camera").AddComponent<Engine::Camera>();
    int32_t changes = 0;
    // Removes the handler at the end of the test, also when an ASSERT returns early. The event
    // belongs to no object of this test and the handler refers to the local `changes`, so a
    // handler left behind would write to a dead variable. Being declared after `changes`, this
    // object is destroyed before it.
    struct Hooked {
        decltype(Engine::Device::screenChanged)::Handler handler;
        ~Hooked() { Engine::Device::screenChanged.Remove(handler); }
    } hooked{Engine::Device::screenChanged.Add([&changes] { ++changes; })};

    window->SetSize(400, 300);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Engine::Device::screenWidth(), 400);
    EXPECT_EQ(Engine::Device::screenHeight(), 300);
    EXPECT_EQ(Engine::Device::safeArea(), Engine::Rect(0, 0, 400, 300));
    EXPECT_EQ(camera.pixelRect(), Engine::Rect(0, 0, 400, 300));
    EXPECT_FLOAT_EQ(camera.aspect(), 400.0f / 300.0f);
    // A frame without a resize must not announce the size again, so the count below stays at 1.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(changes, 1);

    // Minimised (whatever size the system reports meanwhile): the last size stays.
    PushWindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED);
    window->Minimize();
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(window->minimized());
    EXPECT_EQ(Engine::Device::screenWidth(), 400);
    EXPECT_EQ(Engine::Device::screenHeight(), 300);
    EXPECT_EQ(changes, 1);
}

// The close is taken in before the frame's work, so framesRun() stays at the 1 of the first call.
// Asking for another frame afterwards is refused as well and must not send a second quit.
TEST_F(WindowPlayerTest, CloseQuitsOnceAndSavesThePreferences) {
    Listener& listener = Engine::SceneNode::Create("Listener").AddComponent<Listener>();
    ASSERT_TRUE(Frame());
    PushWindowEvent(*window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(Engine::Application::isQuitRequested());
    EXPECT_EQ(listener.heard, std::vector<std::string>{"quit"});
    EXPECT_TRUE(player->context().device().preferences().HasKey("quit"));
    EXPECT_FALSE(player->context().device().preferences().hasUnsavedChanges());
    EXPECT_EQ(windowPlayer->framesRun(), 1);
}

// SDL_QUIT is seen before the frame runs, so framesRun() is 0. Application::Quit() called inside a
// frame lets that frame finish, so it is 1. Either way the listener hears quit once.
TEST_F(WindowPlayerTest, SdlsQuitAndTheApplicationsQuitEndTheRunToo) {
    Listener& listener = Engine::SceneNode::Create("Listener").AddComponent<Listener>();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(listener.heard, std::vector<std::string>{"quit"});
    EXPECT_EQ(windowPlayer->framesRun(), 0);

    // A fresh player that quits from game code, inside a frame: that frame ends first.
    windowPlayer.reset();
    player.reset();  // players nest: the old one goes first
    player = std::make_unique<Engine::TestPlayer>();
    windowPlayer = std::make_unique<Engine::WindowPlayer>(*window, player->context());
    Listener& other = Engine::SceneNode::Create("Listener").AddComponent<Listener>();
    // The Render phase lies inside the frame, so this Frame() both counts as run and returns
    // false.
    player->context().AddPhaseHook(Engine::FramePhase::Render, [] { Engine::Application::Quit(); });
    EXPECT_FALSE(Frame());
    EXPECT_EQ(windowPlayer->framesRun(), 1);
    EXPECT_EQ(other.heard, std::vector<std::string>{"quit"});
}

// Focus loss and minimising overlap here, yet the listener hears a single pause. The restore alone
// ends it, and the focus gain after that adds no second resume. The five frames are the first one
// and one for each of the four events.
TEST_F(WindowPlayerTest, FocusAndMinimisingPauseAndResumeOncePerChange) {
    Listener& listener = Engine::SceneNode::Create("Listener").AddComponent<Listener>();
    ASSERT_TRUE(Frame());
    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Engine::Application::isPaused());
    PushWindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(Frame());  // frames go on while paused
    EXPECT_TRUE(Engine::Application::isPaused());
    PushWindowEvent(*window, SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Engine::Application::isPaused());
    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(Frame());
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(windowPlayer->framesRun(), 5);
}

TEST_F(WindowPlayerTest, FramesStartAtTheTargetRateOnTheWindowsClock) {
    std::vector<double> starts;
    // Notes the clock early in each frame, so starts[i] belongs to the i-th frame and the
    // difference of two neighbours is the interval the pacing chose.
    player->context().AddPhaseHook(Engine::FramePhase::EarlyUpdate, [&] { starts.push_back(clock); });
    player->context().application().set_targetFrameRate(30);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1] - starts[0], 1.0 / 30, 1e-9);
    // A late frame: the next starts at once, and the one after a whole frame later.
    clock += 0.5;
    ASSERT_TRUE(Frame());
    // The frame was due 1/30 s after starts[1], long past by now. The difference is 0.5 and no
    // more, so a late frame gets no further wait.
    EXPECT_NEAR(starts[2] - starts[1], 0.5, 1e-9);
    player->context().application().set_targetFrameRate(0);  // the desktop's 60
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(starts[3] - starts[2], 1.0 / 60, 1e-9);
    // Minimised, at most 10 a second; the frame that sees the minimise is paced as before.
    PushWindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    // starts[4] is the frame that took in the minimise and starts[5] the first one paced by it:
    // 0.1 s apart, though the target rate of 0 would give 1/60.
    EXPECT_NEAR(starts[5] - starts[4], 0.1, 1e-9);
}

// The next start is one period after the last start, or now if that moment has passed, so missed
// frames are not made up. At 30 a second with the last start at 1.0, the next is due at 1.0333:
// asked at 1.01 the answer is 1.0333, asked at 1.2 it is 1.2.
TEST(FramePacer, PacesToTheTargetWithoutBurstsAndSlowsWhenMinimised) {
    struct Case {
        const char* what;
        double lastBegan;
        double now;
        int32_t rate;
        bool minimized;
        // The expected start in seconds, on the same clock as lastBegan and now.
        double next;
    };
    const Case cases[] = {
        {"on time at 30", 1.0, 1.01, 30, false, 1.0 + 1.0 / 30},
        {"late: at once", 1.0, 1.2, 30, false, 1.2},
        {"no rate: 60", 1.0, 1.0, 0, false, 1.0 + 1.0 / 60},
        {"a negative rate: 60", 1.0, 1.0, -1, false, 1.0 + 1.0 / 60},
        {"minimised: 10 at most", 1.0, 1.0, 60, true, 1.1},
        {"minimised below 10: its own", 1.0, 1.0, 5, true, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(FramePacer::NextFrameStart(c.lastBegan, c.now, c.rate, c.minimized), c.next, 1e-12);
    }
}

}  // namespace WindowPlayerTests

namespace WindowPlayerTests {

// A refused Create returns null and puts its reason into `error`. The refusal must leave the open
// window working, hence the frame and the GL version afterwards.
TEST_F(WindowPlayerTest, ASecondWindowIsRefusedAndTheFirstDrawsOn) {
    std::string error;
    EXPECT_EQ(Engine::Window::Create({}, error), nullptr);
    EXPECT_EQ(error, "a window is already open (there is one per process)");
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(window->glVersion().empty());
}

}  // namespace WindowPlayerTests

namespace WindowPlayerTests {

// A new sleep timeout reaches SDL with the next frame, so each step sets it, runs a frame and only
// then asks SDL.
TEST_F(WindowPlayerTest, KeepingTheScreenAwakeTurnsTheScreenSaverOffUntilTheSystemSettingIsBack) {
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    Engine::Device::set_sleepTimeout(Engine::DeviceServices::kNeverSleep);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Engine::Device::set_sleepTimeout(Engine::DeviceServices::kSystemSetting);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    // The window player's end gives the screen back too.
    Engine::Device::set_sleepTimeout(Engine::DeviceServices::kNeverSleep);
    ASSERT_TRUE(Frame());
    // kNeverSleep is still set and no frame follows, so it is the end of the window player itself
    // that turns the screen saver back on.
    windowPlayer.reset();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

}  // namespace WindowPlayerTests
