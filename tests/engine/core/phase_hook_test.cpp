#include <gtest/gtest.h>

#include "engine/core/player_context.h"
#include "engine/core/test_player.h"

namespace Engine {
namespace PhaseHookTests {

// Subsystems add their hook on first use, which may be inside another hook (a web request
// made in a completion callback): the pass must survive the hook list growing under it.
TEST(PhaseHooks, AHookMayAddHooks) {
    TestPlayer player;
    int added = 0;
    bool first = true;
    player.context().AddPhaseHook(FramePhase::EarlyUpdate, [&] {
        if (!first) return;
        first = false;
        for (int i = 0; i < 64; ++i) player.context().AddPhaseHook(FramePhase::EarlyUpdate, [&] { ++added; });
    });
    player.Step();
    player.Step();
    // Hooks added during a pass run in that pass.
    EXPECT_EQ(added, 128);
}

}  // namespace PhaseHookTests
}  // namespace Engine
