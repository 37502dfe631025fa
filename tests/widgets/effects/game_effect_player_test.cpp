/*
 * Drives effect players with fixed time steps and checks the poses they give an effect, when
 * finished is raised and when playing turns false. Make puts a Probe and a player on one node; the
 * player moves the probe's normalized time and the probe records it. The game player is compared
 * with the framework player, then run backward, in loops, in modes that share a phase and in an
 * unknown mode. The last test covers two small components without a player.
 */
#include "widgets/effects/gui_effect_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/widgets/widget_sprite.h"
#include "forms/effects/gui_effect_player.h"
#include "support/item_data_test.h"
#include "widgets/effects/gui_small_effects.h"

namespace GameEffectPlayerTests {

using Corvel::Effects::GUIEffect;
using GamePlayer = Corvel::Brolt::GUIEffectPlayer;
using FrameworkPlayer = Corvel::Effects::GUIEffectPlayer;
using Mode = GamePlayer::PlayMode;

class Probe : public GUIEffect {
public:
    std::vector<float> poses;

protected:
    // Records the field and not the argument, so poses holds what _normalizedTime contains when
    // this hook runs, one entry per call.
    void SetNormalizedTime(float /*time*/) override { poses.push_back(_normalizedTime); }
};

class GamePlayerTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::Brolt::RegisterGameEffectTypes();
    }
    // The probe is added and given its length before the player joins the same node. The finished
    // counter is shared by all players made in a test.
    template <typename P>
    P& Make(float length, Probe*& probe) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Player");
        probe = &node.AddComponent<Probe>();
        probe->_defaultTime = length;
        P& player = node.AddComponent<P>();
        player.finished.Add([this] { ++finished; });
        return player;
    }

    int32_t finished = 0;
};

TEST_F(GamePlayerTest, OnTheSameClockTheGamePlayerFollowsTheElapsedTimeAndTheFrameworkPlayerIsCapped) {
    Probe* game = nullptr;
    Probe* framework = nullptr;
    Make<GamePlayer>(0.5f, game).PlayEffect();
    Make<FrameworkPlayer>(0.5f, framework).PlayEffect();
    player.Step(0.2f);
    EXPECT_NEAR(game->normalizedTime(), 0.4f, 1e-5f);
    // The framework player counts 1/30 s of this step: (1/30) / 0.5 = 2/30. The game player takes
    // the whole step: 0.2 / 0.5 = 0.4.
    EXPECT_NEAR(framework->normalizedTime(), 2.0f / 30.0f, 1e-5f);
}

TEST_F(GamePlayerTest, APassAppliesTheEndOneStepAfterReachingItAndThenRaisesFinished) {
    Probe* probe = nullptr;
    GamePlayer& fx = Make<GamePlayer>(1.0f, probe);
    probe->set_normalizedTime(0.25f);
    // Backward play starts from the pose the effect is in, so 0.25 leaves a quarter of the length,
    // here 0.25 s, to run.
    fx.PlayEffectInverse();
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.25f) << "backward position 0.75";
    player.Step(0.125f);
    EXPECT_NEAR(probe->normalizedTime(), 0.125f, 1e-5f);
    player.Step(0.125f);  // a quarter of the length: the pass is at its end
    EXPECT_NEAR(probe->normalizedTime(), 0.0f, 1e-5f);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(fx.playing);
    const size_t poses = probe->poses.size();
    // The pose reached 0 in the step before, but the end is applied once more here, and with it
    // playing turns false and finished is raised.
    player.Step(0.125f);
    EXPECT_EQ(probe->poses.size(), poses + 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fx.playing);

    // With no length there is nothing to step through: the end pose is set inside PlayEffect, and
    // finished is not raised for it.
    probe->_defaultTime = 0.0f;
    fx.PlayEffect();
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 1.0f);
    player.Frames(2);
    EXPECT_EQ(finished, 1);
}

TEST_F(GamePlayerTest, GlobalModesShowOnePhaseForEveryPlayerOfALength) {
    struct Case {
        Mode mode;
        float length;
        int32_t quarters;
        float time;
    };
    // 20 quarters are 5 s, or 2.5 lengths of 2 s, so the loop stands at 0.5. 12 quarters are 1.5
    // lengths, halfway back in the ping-pong, and 8 are exactly one, its far end.
    for (const Case& c : {Case{Mode::LoopGlobal, 2, 20, 0.5f}, Case{Mode::PingPongGlobal, 2, 12, 0.5f},
                          Case{Mode::PingPongGlobal, 2, 8, 1.0f}}) {
        // A player per case starts the clock at zero again; time left over from the case before
        // would shift the expected phase.
        Engine::TestPlayer fresh;
        Probe* first = nullptr;
        Probe* second = nullptr;
        GamePlayer& a = Make<GamePlayer>(c.length, first);
        a.playMode = c.mode;
        a.PlayEffect();
        fresh.Frames(3, 0.25f);
        // Joins 0.75 s after the first, which would show as a lag if the phase were counted from
        // each player's own start.
        GamePlayer& b = Make<GamePlayer>(c.length, second);
        b.playMode = c.mode;
        b.PlayEffect();
        for (int32_t i = 3; i < c.quarters; ++i) {
            fresh.Step(0.25f);
            EXPECT_FLOAT_EQ(first->normalizedTime(), second->normalizedTime());
        }
        EXPECT_NEAR(first->normalizedTime(), c.time, 1e-5f) << static_cast<int>(c.mode) << " " << c.quarters;
        EXPECT_TRUE(a.playing);
    }
    EXPECT_EQ(finished, 0);
}

TEST_F(GamePlayerTest, AnUnknownModeWarnsAndLeavesTheEffectAlone) {
    Probe* probe = nullptr;
    GamePlayer& fx = Make<GamePlayer>(1.0f, probe);
    fx.playMode = static_cast<Mode>(7);
    fx.PlayEffect();
    player.Frames(2);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "Unknown play mode: 7"));
    EXPECT_TRUE(probe->poses.empty());
}

TEST_F(GamePlayerTest, LoopsKeepGoingAndDisablingStopsWithThePoseKept) {
    Probe* probe = nullptr;
    GamePlayer& fx = Make<GamePlayer>(0.5f, probe);
    fx.PlayEffect();
    player.Step(0.25f);
    fx.playMode = Mode::Loop;
    // Play is started again with the first pass halfway and not stopped. Both routines are still
    // running after the 12 frames, which cover 1.5 s, or three lengths.
    fx.PlayEffect();
    player.Frames(12, 0.125f);
    EXPECT_EQ(fx.runningRoutineCount(), 2);
    EXPECT_GE(finished, 2);
    const float pose = probe->normalizedTime();
    fx.set_enabled(false);
    player.Frames(3, 0.125f);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), pose);
    EXPECT_FALSE(fx.playing);

    fx.set_enabled(true);
    fx.RestartEffect();
    // The start pose is set inside RestartEffect, before any step.
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f);
}

TEST_F(GamePlayerTest, TheSmallEffectsLastOrColour) {
    auto& empty = Engine::SceneNode::Create("Empty").AddComponent<Corvel::Brolt::GUIEffectEmpty>();
    EXPECT_FLOAT_EQ(empty.length(), 0.25f);
    empty.set_normalizedTime(0.5f);
    EXPECT_FLOAT_EQ(empty.normalizedTime(), 0.5f);

    Engine::SceneNode& node = Engine::SceneNode::CreateRect("Widget");
    auto& widget = node.AddComponent<Engine::WidgetSprite>();
    auto& helper = node.AddComponent<Corvel::Brolt::AnimationColorHelper>();
    helper.widget = &widget;
    helper.color = Engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
    player.Step();
    EXPECT_FLOAT_EQ(widget.color().g, 0.4f);
    // A plain field write tells the helper nothing, so it has to copy the colour to the widget
    // again in a later frame for this change to show.
    helper.color = Engine::Color(1, 0, 0, 1);
    player.Step();
    EXPECT_FLOAT_EQ(widget.color().r, 1.0f);
}

}  // namespace GameEffectPlayerTests
