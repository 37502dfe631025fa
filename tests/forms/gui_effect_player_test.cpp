#include "forms/effects/gui_effect_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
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

}  // namespace GuiEffectPlayerTests
