#include "forms/effects/gui_effect_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "forms/effect_hook.h"
#include "forms/forms_types.h"
#include "support/item_data_test.h"

namespace GuiEffectPlayerTests {

using Corvel::Effects::EffectPlayerUpdateMode;
using Corvel::Effects::GUIEffect;
using Player = Corvel::Effects::GUIEffectPlayer;
using Mode = Player::PlayMode;

// Notes every stored time it is posed at.
class Probe : public GUIEffect {
public:
    std::vector<float> poses;

protected:
    void SetNormalizedTime(float /*time*/) override { poses.push_back(_normalizedTime); }
};

using EffectTestSupport::Hook;

// Writes 0.42 into the probe at every late update, so a pose made after it shows.
class LateWriter : public Engine::Behaviour {
public:
    Probe* probe = nullptr;

protected:
    void LateUpdate() override { probe->set_normalizedTime(0.42f); }
};

class PlayerTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::Forms::RegisterFormTypes();
    }
    // A player on a node whose effect lasts `length` seconds.
    Player& Make(float length, Mode mode = Mode::Once) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Player");
        probe = &node.AddComponent<Probe>();
        probe->_defaultTime = length;
        Player& player = node.AddComponent<Player>();
        player._playMode = mode;
        player.finished.Add([this] { ++finished; });
        return player;
    }

    Probe* probe = nullptr;
    int32_t finished = 0;
};

TEST_F(PlayerTest, ASlowFrameAdvancesAPassByOneStepOfTheLowestFrameRate) {
    Player& fx = Make(0.5f);
    fx.PlayEffect();
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f);
    player.Step(0.2f);
    EXPECT_NEAR(probe->normalizedTime(), 2.0f / 30.0f, 1e-5f);

    fx._maxFpsDrop = 0.0f;  // no cap
    fx.ResetEffect();
    fx.PlayEffect();
    player.Step(0.2f);
    EXPECT_NEAR(probe->normalizedTime(), 0.4f, 1e-5f);
}

TEST_F(PlayerTest, APassEndsAtItsEndAndRaisesFinishedButAJumpDoesNot) {
    Player& fx = Make(0.0f);
    fx.PlayEffect();
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 1.0f);
    EXPECT_FALSE(fx._playing);
    player.Frames(3);
    EXPECT_EQ(finished, 0);

    probe->_defaultTime = 1.0f;
    fx._maxFpsDrop = 0.0f;
    probe->set_normalizedTime(0.3f);
    fx.PlayEffectInverse();
    player.Frames(2, 0.1f);
    EXPECT_NEAR(probe->normalizedTime(), 0.1f, 1e-5f);
    EXPECT_TRUE(fx._playing);
    player.Step(0.1f);
    EXPECT_NEAR(probe->normalizedTime(), 0.0f, 1e-5f);
    player.Step(0.1f);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fx._playing);
}

TEST_F(PlayerTest, GlobalModesFollowTheClockWhenEverTheyStarted) {
    struct Case {
        Mode mode;
        float length;
        int32_t quarters;  // the clock, in steps of 0.25 s
        float time;
    };
    for (const Case& c : {Case{Mode::PingPongGlobal, 1, 2, 0.5f}, Case{Mode::PingPongGlobal, 1, 4, 1.0f},
                          Case{Mode::PingPongGlobal, 1, 6, 0.5f}, Case{Mode::PingPongGlobal, 1, 8, 0.0f},
                          Case{Mode::LoopGlobal, 2, 20, 0.5f}}) {
        Engine::TestPlayer fresh;  // a clock from 0
        Player& fx = Make(c.length, c.mode);
        fx.PlayEffect();
        fresh.Frames(c.quarters, 0.25f);
        EXPECT_NEAR(probe->normalizedTime(), c.time, 1e-5f) << static_cast<int>(c.mode) << " " << c.quarters;
        EXPECT_EQ(finished, 0);
    }
    EXPECT_FLOAT_EQ(Player::GetPingPongPeriod(1.5f, 1.0f), 0.5f);
}

TEST_F(PlayerTest, AnUnknownModeWarnsAndPlaysNothing) {
    Player& fx = Make(1.0f, static_cast<Mode>(0));
    fx.PlayEffect();
    player.Frames(3);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "Unknown play mode: 0"));
    EXPECT_TRUE(probe->poses.empty());
    EXPECT_EQ(fx.runningRoutineCount(), 0);
}

TEST_F(PlayerTest, RestartJumpsToTheStartThenPlaysToTheEnd) {
    Player& fx = Make(0.1f);
    probe->set_normalizedTime(0.6f);
    fx.RestartEffect();
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f);
    player.Frames(10, 0.02f);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 1.0f);
    EXPECT_EQ(finished, 1);
}

TEST_F(PlayerTest, UpdateModesStepAtTheEndOfTheFrameOrOncePerFixedStep) {
    Player& late = Make(1.0f, Mode::LoopGlobal);
    late._updateMode = EffectPlayerUpdateMode::AfterFrame;
    Probe* lateProbe = probe;
    late.sceneNode().AddComponent<LateWriter>().probe = lateProbe;
    late.PlayEffect();
    player.Step(0.1f);
    EXPECT_NEAR(lateProbe->normalizedTime(), 0.1f, 1e-4f) << "the pose comes after the late update";

    Player& every = Make(1.0f, Mode::LoopGlobal);
    every.sceneNode().AddComponent<LateWriter>().probe = probe;
    every.PlayEffect();
    player.Step(0.1f);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.42f);

    Player& physics = Make(10.0f, Mode::LoopGlobal);
    physics._updateMode = EffectPlayerUpdateMode::PhysicsStep;
    physics.PlayEffect();
    probe->poses.clear();
    player.Step(0.1f);  // five fixed steps of 0.02 s
    EXPECT_EQ(probe->poses.size(), 5u);
}

TEST_F(PlayerTest, TheClockIsUnscaledUnlessAskedForTheScaledOrTheRealOne) {
    Player& unscaled = Make(10.0f, Mode::LoopGlobal);
    Probe* unscaledProbe = probe;
    Player& scaled = Make(10.0f, Mode::LoopGlobal);
    scaled._useTimeScale = true;
    Probe* scaledProbe = probe;
    Player& real = Make(10.0f, Mode::LoopGlobal);
    real._useRealtime = true;
    Probe* realProbe = probe;
    for (Player* fx : {&unscaled, &scaled, &real}) fx->PlayEffect();
    player.Step(0.5f * 0.5f);
    Engine::Time::set_timeScale(0.0f);
    player.Frames(2, 0.25f);
    EXPECT_NEAR(unscaledProbe->normalizedTime(), 0.075f, 1e-5f);
    EXPECT_NEAR(scaledProbe->normalizedTime(), 0.025f, 1e-5f);
    EXPECT_NEAR(realProbe->normalizedTime(), Engine::Time::realtimeSinceStartup() / 10.0f, 1e-5f);
}

TEST_F(PlayerTest, DisablingStopsThePlayAndKeepsThePose) {
    Player& fx = Make(1.0f);
    fx._maxFpsDrop = 0.0f;
    fx.PlayEffect();
    player.Step(0.25f);
    fx.set_enabled(false);
    player.Frames(4, 0.25f);
    EXPECT_NEAR(probe->normalizedTime(), 0.25f, 1e-5f);
    EXPECT_FALSE(fx._playing);
    EXPECT_EQ(finished, 0);
}

TEST_F(PlayerTest, ALoopStartedDuringAPassKeepsLooping) {
    Player& fx = Make(0.5f);
    fx._maxFpsDrop = 0.0f;
    fx.PlayEffect();
    player.Step(0.25f);
    fx._playMode = Mode::Loop;
    fx.PlayEffect();
    player.Frames(12, 0.125f);  // three passes' worth
    EXPECT_EQ(fx.runningRoutineCount(), 2) << "the loop and its current pass";
    EXPECT_GE(finished, 2);
}

// Plays locked to the clock share one pass a frame. Whatever the effect of the middle one
// of three players does from its pose, the others go on with one pose a frame, a play
// stopped, destroyed or failed in the pass poses no more, and one started in it poses at
// once and then from the next frame.
TEST_F(PlayerTest, APoseInTheSharedPassMayStopStartOrDestroyPlayers) {
    using Act = std::function<void(std::vector<Player*> & fx, std::vector<Hook*> & hooks)>;
    struct Case {
        std::string what;
        Act act;  // once, from the middle player's pose
        // Poses over the frame of the act and three more, by player; -1 for one destroyed.
        std::vector<int32_t> poses;
        bool logged;  // an exception is logged
    };
    const Act startAnother = [](std::vector<Player*>& fx, std::vector<Hook*>& hooks) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Late");
        hooks.push_back(&node.AddComponent<Hook>());
        hooks.back()->_defaultTime = 1.0f;
        fx.push_back(&node.AddComponent<Player>());
        fx.back()->_playMode = Mode::LoopGlobal;
        fx.back()->PlayEffect();
    };
    const std::vector<Case> cases = {
        {"destroys its own player", [](auto& fx, auto&) { Engine::Object::DestroyImmediate(fx[1]); }, {4, 1, 4}, false},
        {"destroys the next node",
         [](auto& fx, auto&) { Engine::Object::DestroyImmediate(&fx[2]->sceneNode()); },
         {4, 4, -1},
         false},
        {"stops the one before", [](auto& fx, auto&) { fx[0]->StopEffect(); }, {1, 4, 4}, false},
        {"plays itself again (posing at once)", [](auto& fx, auto&) { fx[1]->PlayEffect(); }, {4, 5, 4}, false},
        {"deactivates its node", [](auto& fx, auto&) { fx[1]->sceneNode().SetActive(false); }, {4, 1, 4}, false},
        {"throws", [](auto&, auto&) { throw std::runtime_error("pose failed"); }, {4, 1, 4}, true},
        {"starts another player", startAnother, {4, 4, 4, 4}, false},
    };
    for (const Case& c : cases) {
        Engine::TestPlayer fresh;
        std::vector<Player*> fx;
        std::vector<Hook*> hooks;
        for (int32_t i = 0; i < 3; ++i) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Global");
            hooks.push_back(&node.AddComponent<Hook>());
            hooks.back()->_defaultTime = 1.0f;
            fx.push_back(&node.AddComponent<Player>());
            fx.back()->_playMode = Mode::PingPongGlobal;
            fx.back()->PlayEffect();
        }
        fresh.Step(0.1f);
        std::vector<int32_t> before;
        for (Hook* hook : hooks) before.push_back(hook->poses);
        before.push_back(0);  // a player started by the act
        bool done = false;
        hooks[1]->onPose = [&] {
            if (done) return;
            done = true;
            c.act(fx, hooks);
        };
        fresh.Frames(4, 0.1f);
        ASSERT_EQ(hooks.size(), c.poses.size()) << c.what;
        for (size_t i = 0; i < c.poses.size(); ++i) {
            if (c.poses[i] < 0) continue;
            EXPECT_EQ(hooks[i]->poses - before[i], c.poses[i]) << c.what << ", player " << i;
        }
        EXPECT_EQ(fresh.log().Has(Engine::LogType::Exception, "pose failed"), c.logged) << c.what;
    }
}

// The shared pass is one routine for all plays locked to the clock, and ends with the last
// of them, however each one ended: stopped, or left without an effect.
TEST_F(PlayerTest, TheSharedPassEndsWithItsLastPlay) {
    Engine::RoutineScheduler& routines = Engine::PlayerContext::Require().routines();
    const size_t idle = routines.waitingCount();
    std::vector<Player*> fx;
    for (int32_t i = 0; i < 3; ++i) {
        fx.push_back(&Make(1.0f, Mode::LoopGlobal));
        fx.back()->PlayEffect();
    }
    const auto step = [&] {
        player.Step(0.1f);
        return routines.waitingCount() - idle;
    };
    EXPECT_EQ(step(), 1u);
    fx[0]->StopEffect();
    EXPECT_EQ(step(), 1u);
    Engine::Object::DestroyImmediate(probe);  // the last player's effect
    EXPECT_EQ(step(), 1u);
    fx[1]->StopEffect();
    EXPECT_EQ(step(), 0u);
    fx[1]->PlayEffect();  // a new pass
    EXPECT_EQ(step(), 1u);
}

// As a routine's first step, the first pose of a play locked to the clock comes inside the
// start call; when it throws, the error is logged and the play ends, and the call returns.
TEST_F(PlayerTest, AFirstPoseThatThrowsEndsThePlayAndIsLogged) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Global");
    Hook& hook = node.AddComponent<Hook>();
    hook._defaultTime = 1.0f;
    hook.onPose = [] { throw std::runtime_error("first pose failed"); };
    Player& fx = node.AddComponent<Player>();
    fx._playMode = Mode::LoopGlobal;
    EXPECT_NO_THROW(fx.PlayEffect());
    hook.onPose = nullptr;
    player.Frames(2, 0.1f);
    EXPECT_EQ(Count(Engine::LogType::Exception, "first pose failed"), 1);
    EXPECT_EQ(hook.poses, 1);
}

// A play started on a disabled player runs on (a routine would), and ends when its node is
// deactivated, where its OnDisable does not run.
TEST_F(PlayerTest, APlayOfADisabledPlayerEndsWhenItsNodeIsDeactivated) {
    Player& fx = Make(1.0f, Mode::LoopGlobal);
    fx.set_enabled(false);
    fx.PlayEffect();
    player.Frames(2, 0.1f);
    EXPECT_EQ(probe->poses.size(), 3u);
    fx.sceneNode().SetActive(false);
    fx.sceneNode().SetActive(true);
    player.Frames(2, 0.1f);
    EXPECT_EQ(probe->poses.size(), 3u);
}

}  // namespace GuiEffectPlayerTests
