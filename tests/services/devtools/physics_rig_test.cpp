/*
 * Runs the rig scene inside the test process and checks the bike through three kinds of input:
 * direct calls on its dynamics component, the on-screen triggers, and simulated keys, touches or
 * the built-in drive. The fixture loads the scene into a seeded player before each test; time then
 * moves only when a test steps that player. Input set between steps is therefore read back after a
 * step, while direct calls are checked at once. The static helpers take the player as an argument,
 * so the last test can reuse them for players of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bike/dynamics/moto_wheel_custom.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/debug_gui/recording_debug_gui.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"
#include "services/devtools/rig/moto_dynamics_custom.h"
#include "services/devtools/rig/rig_drive.h"
#include "services/devtools/rig/rig_follow.h"
#include "services/devtools/rig/ui_controls.h"
#include "support/vector_expect.h"
#include "utility/reflection/corvel_types.h"

namespace PhysicsRigTests {

using Corvel::MotoPhysics::MotoDynamicsCustom;
using Corvel::MotoPhysics::RigDrive;
using Engine::KeyCode;

// The rig's scene from the game data, on a player of a fixed seed.
class PhysicsRigTest : public ::testing::Test {
protected:
    void SetUp() override { Load(player); }

    // Has to return void, because the ASSERT macros leave it with a plain return. The last test
    // loads three times in one process, so the type registration must bear repeated calls.
    static void Load(Engine::TestPlayer& on) {
        Corvel::RegisterCorvelTypes();
        // With CORVEL_SOURCE_DIR unset, the data folder is looked up under the working directory.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        on.context().resources().set_dataRoot(std::filesystem::path(source != nullptr ? source : ".") / "data");
        const auto load = Engine::SceneManager::LoadSceneAsync(RigDrive::kScene);
        // The load is asynchronous and is given frames to finish in; the limit of 100 turns a load
        // that never ends into a failure instead of a hang.
        for (int32_t i = 0; i < 100 && !load->isDone(); ++i) on.Step();
        ASSERT_TRUE(load->isDone());
        ASSERT_FALSE(load->failed());
        ASSERT_NE(RigDrive::Find(), nullptr);
    }
    MotoDynamicsCustom& Moto() { return *RigDrive::Find(); }
    // Searches the root nodes only, so a nested node ends in the throw.
    Engine::SceneNode& Node(const char* name) {
        for (Engine::SceneNode* root : Engine::SceneManager::GetActiveScene().GetRootNodes()) {
            if (root->name() == name) return *root;
        }
        throw std::runtime_error(std::string("no node ") + name);
    }
    // The scene's on-screen trigger for `message`.
    Corvel::MotoPhysics::UIControlTrigger& Trigger(const std::string& message) {
        for (auto* trigger : Engine::SceneManager::FindObjectsOfType<Corvel::MotoPhysics::UIControlTrigger>()) {
            if (trigger->_message == message) return *trigger;
        }
        throw std::runtime_error("no trigger " + message);
    }
    // Runs `script` (or the built-in drive) for `seconds` and gives the speed lines.
    static std::vector<std::string> Drive(Engine::TestPlayer& on, float seconds) {
        // Replaces whatever input backend the player had, so keys or touches queued on the old one
        // no longer steer the run.
        on.set_inputBackend(RigDrive::Script(Engine::TestPlayer::kDefaultDelta));
        std::vector<std::string> lines;
        const double start = Engine::Time::timeAsDouble();
        int32_t next = 1;
        // The small margin is for summed frame times, which can land just beside a whole second.
        // With 5 seconds, a frame at 4.9999999 still counts as second 5 and gives the fifth line.
        while (Engine::Time::timeAsDouble() - start < seconds + 1e-6) {
            on.Step();
            const double t = Engine::Time::timeAsDouble() - start;
            if (t + 1e-6 >= next) {
                // Labels the line with the whole second, not the measured time, so the text
                // depends on the speed alone.
                lines.push_back(RigDrive::SpeedLine(next, RigDrive::Find()->body()->velocity().magnitude()));
                ++next;
            }
        }
        return lines;
    }

    Engine::TestPlayer player{7};
};

TEST_F(PhysicsRigTest, TheRigStartsAtItsMarkerWithTheWheelsTuned) {
    MotoDynamicsCustom& moto = Moto();
    ASSERT_NE(moto.rearWheel(), nullptr);
    ASSERT_NE(moto.frontWheel(), nullptr);
    const Engine::Transform* marker = moto._centerOfMass.get();
    ASSERT_NE(marker, nullptr);
    TestSupport::ExpectNear(moto.body()->worldCenterOfMass(), marker->position(), 1e-4f);
    for (const auto* wheel : {moto.rearWheel(), moto.frontWheel()}) {
        EXPECT_FLOAT_EQ(wheel->_drag, 5);
        EXPECT_FLOAT_EQ(wheel->_slide, 0);
    }
    // Out-of-range input is clamped: 2 gives the same 555 as a fully pressed throttle button, and
    // the tilt of -3 below ends at -1. Throttle reaches the rear wheel only, the brake both.
    moto.UpdateThrottle(2);
    EXPECT_FLOAT_EQ(moto.rearWheel()->_throttle, 555);
    EXPECT_FLOAT_EQ(moto.frontWheel()->_throttle, 0);
    moto.UpdateBrake(0.5f);
    EXPECT_FLOAT_EQ(moto.rearWheel()->_brake, 44);
    EXPECT_FLOAT_EQ(moto.frontWheel()->_brake, 44);
    moto.UpdateTilt(-3);
    EXPECT_FLOAT_EQ(moto.tilt(), -1);
}

TEST_F(PhysicsRigTest, TheOnScreenTriggersDriveTheControls) {
    auto& left = Trigger("TiltLeft");
    auto& right = Trigger("TiltRight");
    auto& throttle = Trigger("Throttle");
    left.OnPress(true);
    right.OnPress(true);
    player.Step();
    EXPECT_FLOAT_EQ(Moto().tilt(), 0);
    right.OnPress(false);
    player.Step();
    EXPECT_FLOAT_EQ(Moto().tilt(), -1);
    // The two pairs of handlers share one pressed state: this releases a press that OnPress began.
    left.G_ControlUp();
    right.G_ControlDown();
    player.Step();
    EXPECT_FLOAT_EQ(Moto().tilt(), 1);
    throttle.OnPress(true);
    player.Step();
    EXPECT_FLOAT_EQ(Moto().rearWheel()->_throttle, 555);
    throttle.OnPress(false);
    player.Step();
    EXPECT_FLOAT_EQ(Moto().rearWheel()->_throttle, 0);
}

TEST_F(PhysicsRigTest, TouchingTheOnScreenThrottleSpeedsTheBikeUp) {
    std::vector<std::string> messages;
    for (auto* trigger : Engine::SceneManager::FindObjectsOfType<Corvel::MotoPhysics::UIControlTrigger>()) {
        messages.push_back(trigger->_message);
    }
    // Compares the order as well as the names, so reordering the triggers in the scene fails here.
    EXPECT_EQ(messages, (std::vector<std::string>{"TiltLeft", "TiltRight", "Jump", "Brake", "Throttle"}));
    player.Frames(30);  // settled on the ground
    const float before = Moto().body()->velocity().magnitude();
    // The throttle button sits 540 px right of the centre and 250 px below it (1280 × 720).
    player.input().BeginTouch(0, Engine::Vector2(640 + 540, 360 - 250));
    // Touch positions count from the bottom left, so the finger is at (1180, 110).
    player.Step();
    EXPECT_TRUE(Trigger("Throttle").isPressing());
    EXPECT_FALSE(Trigger("Brake").isPressing());
    player.Frames(60);
    EXPECT_FLOAT_EQ(Moto().rearWheel()->_throttle, 555);
    EXPECT_GT(Moto().body()->velocity().magnitude(), before + 2);
    player.input().EndTouch(0);
    player.Step();
    EXPECT_FALSE(Trigger("Throttle").isPressing());
    // The throttle is checked one step after the trigger, so the test does not depend on which of
    // the two updates first within a frame.
    player.Step();
    EXPECT_FLOAT_EQ(Moto().rearWheel()->_throttle, 0);
}

TEST_F(PhysicsRigTest, AJumpRunsOnceAtATimeForItsWaits) {
    struct Case {
        const char* name;
        bool rider;
        float length;
    };
    // The rider body adds 0.1 s to the jump. The tolerance of 0.05 used below is half that gap, so
    // neither case can pass with the other's length.
    for (const Case& c : {Case{"with a rider body", true, 1.12f}, Case{"without", false, 1.02f}}) {
        SCOPED_TRACE(c.name);
        MotoDynamicsCustom& moto = Moto();
        const Engine::Ref<Engine::Rigidbody> rider = moto._riderBody;
        if (!c.rider) moto._riderBody = {};
        const double start = Engine::Time::timeAsDouble();
        moto.Jump();
        EXPECT_TRUE(moto.isJumping());
        player.Step();
        moto.Jump();  // ignored: the first is still running
        EXPECT_EQ(moto.runningRoutineCount(), 1);
        while (moto.isJumping() && Engine::Time::timeAsDouble() - start < 3) player.Step();
        const double took = Engine::Time::timeAsDouble() - start;
        EXPECT_NEAR(took, c.length, 0.05);
        // Both cases share one scene, so the rider goes back and the bike gets 30 frames before
        // the next jump.
        moto._riderBody = rider;
        player.Frames(30);
    }
}

TEST_F(PhysicsRigTest, KeyboardControlEndsWithTheKeysReleasedAndTheButtonsTakeOver) {
    MotoDynamicsCustom& moto = Moto();
    player.input().PressKey(KeyCode::UpArrow);
    // Longer than the 3 s timeout, which shows that a held key keeps keyboard control alive.
    for (int i = 0; i < 240; ++i) player.Step();  // 4 s held
    EXPECT_TRUE(moto.keyboardInput());
    EXPECT_FLOAT_EQ(moto.rearWheel()->_throttle, 555);
    player.input().ReleaseKey(KeyCode::UpArrow);
    player.Step();
    EXPECT_FLOAT_EQ(moto.rearWheel()->_throttle, 0);
    EXPECT_TRUE(moto.keyboardInput());
    // While on, the keyboard's released keys win over a pressed button.
    auto& throttle = Trigger("Throttle");
    throttle.OnPress(true);
    player.Frames(60);
    EXPECT_FLOAT_EQ(moto.rearWheel()->_throttle, 0);
    // 3 s with no key held: control ends and the button drives.
    player.Frames(130);
    // At 60 frames a second the timeout is 180 frames. The button check above came 61 frames after
    // the release, still under keyboard control; this one comes after 191.
    EXPECT_FALSE(moto.keyboardInput());
    EXPECT_FLOAT_EQ(moto.rearWheel()->_throttle, 555);
}

TEST_F(PhysicsRigTest, TheCameraKeepsItsOffset) {
    Engine::SceneNode& camera = Node("Camera");
    const auto* follow = camera.GetComponent<Corvel::MotoPhysics::HardFollow>();
    ASSERT_NE(follow, nullptr);
    const Engine::Transform& bike = Moto().transform();
    const Engine::Vector3 offset = camera.transform().position() - bike.position();
    TestSupport::ExpectNear(follow->offset(), offset, 1e-4f);
    Moto().UpdateThrottle(1);
    for (int i = 0; i < 60; ++i) {
        player.Step();
        // Checked after every step, so a camera trailing the moving bike by a frame would fail.
        // The offset is in world axes and does not turn with the bike.
        TestSupport::ExpectNear(camera.transform().position() - bike.position(), offset, 1e-4f);
    }
}

TEST_F(PhysicsRigTest, TheSpeedLabelsAreBigBoldAndRedWithTheDebugGuiOn) {
    player.context().debugGui().set_enabled(true);
    player.Step();
    int labels = 0;
    for (const auto& call : player.context().debugGui().recording()->calls()) {
        if (call.kind != Engine::RecordingDebugGui::Kind::Label) continue;
        ++labels;
        // Both labels share this rectangle. The window test counts red pixels in the same area, so
        // the two must change together.
        EXPECT_EQ(call.rect, Engine::Rect(10, 10, 150, 100));
        EXPECT_EQ(call.style.fontSize, 44);
        EXPECT_TRUE(call.style.bold);
        EXPECT_EQ(call.style.textColor, Engine::Color(1, 0, 0, 1));
    }
    EXPECT_EQ(labels, 2);  // the bike's speed and its velocity
}

TEST_F(PhysicsRigTest, TheScriptedDriveClimbsTheFirstRampTheSameWayTwice) {
    const float startZ = Moto().transform().position().z;
    const float startY = Moto().transform().position().y;
    float highest = startY;
    player.set_inputBackend(RigDrive::Script(Engine::TestPlayer::kDefaultDelta));
    for (int i = 0; i < 300; ++i) {
        player.Step();
        // Keeps the peak, since the bike may be down from the ramp again after the 300 frames.
        highest = std::max(highest, Moto().transform().position().y);
    }
    EXPECT_GT(Moto().transform().position().z, startZ + 10);
    EXPECT_GT(highest, startY + 0.5f);

    // Players nest: each run on its own, gone before the next.
    std::vector<std::string> once, twice;
    for (std::vector<std::string>* lines : {&once, &twice}) {
        // Built inside the loop so that it is destroyed before the next run, with the same seed
        // both times.
        Engine::TestPlayer run(7);
        Load(run);
        *lines = Drive(run, 5);
    }
    ASSERT_EQ(once.size(), 5u);
    // Compares printed text, so the runs must agree to the digits shown.
    EXPECT_EQ(once, twice);
    EXPECT_EQ(once.front().rfind("Rig t=1.00 speed ", 0), 0u) << once.front();
}

}  // namespace PhysicsRigTests
