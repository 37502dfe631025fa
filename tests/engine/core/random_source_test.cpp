/*
 * Checks the seeded random source: equal seeds replay, draws stay inside their bounds, and
 * scripted values are handed out ahead of generated ones. The last test goes through the static
 * Random facade and shows that it draws from the current player's source.
 */
#include "engine/core/random_source.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/test_player.h"

namespace RandomSourceTests {

using Engine::RandomSource;

TEST(RandomSource, TheSameSeedGivesTheSameSequence) {
    RandomSource a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float x = a.value();
        EXPECT_EQ(x, b.value());
        differs = differs || x != c.value();
    }
    EXPECT_TRUE(differs);
    a.InitState(7);
    b.InitState(7);
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(RandomSource, PinnedSequences) {
    // Seeded results (shuffles, weighted picks) must replay the same on every machine.
    RandomSource zero(0);
    // The seeded state is pinned before anything is drawn, so a failure shows whether seeding or
    // drawing changed.
    EXPECT_EQ(zero.state()[1], 1u);
    EXPECT_EQ(zero.state()[2], 1812433254u);
    EXPECT_EQ(zero.Range(0, 100), 26);
    EXPECT_EQ(zero.Range(0, 100), 46);
    EXPECT_EQ(zero.Range(0, 100), 52);
    RandomSource other(12345);
    EXPECT_FLOAT_EQ(other.value(), 0.586850703f);
    EXPECT_FLOAT_EQ(other.value(), 0.899560571f);
}

TEST(RandomSource, RangesStayInside) {
    RandomSource r(5);
    for (int i = 0; i < 2000; ++i) {
        const float v = r.value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const float f = r.Range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        const int32_t n = r.Range(3, 7);
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 7);
        const int32_t down = r.Range(7, 3);  // reversed: (3, 7]
        EXPECT_GT(down, 3);
        EXPECT_LE(down, 7);
        // The span from INT32_MIN to INT32_MAX is 4294967295, which an int32_t cannot hold, so
        // computing it in that type would overflow.
        const int32_t wide = r.Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX);
    }
    EXPECT_EQ(r.Range(4, 4), 4);
}

TEST(RandomSource, ScriptedValuesComeFirstAndDrawsAreCounted) {
    RandomSource r(1);
    // Scripted values come back as they are, not scaled to the range asked for: 3.0 is returned as
    // 3. They count as draws, so three scripted and one generated make 4.
    r.Script({0.25, 3.0, -1.5});
    EXPECT_EQ(r.value(), 0.25f);
    EXPECT_EQ(r.Range(0, 10), 3);
    EXPECT_EQ(r.Range(-5.0f, 5.0f), -1.5f);
    EXPECT_EQ(r.scriptedLeft(), 0u);
    const float unscripted = r.value();
    EXPECT_GE(unscripted, 0.0f);
    EXPECT_EQ(r.drawCount(), 4);
}

TEST(Random, FacadeUsesThePlayersSource) {
    Engine::TestPlayer player(9);
    player.context().random().Push(0.5);
    EXPECT_EQ(Engine::Random::value(), 0.5f);
    // Reseeding leaves the draw count alone: the pushed value and the Range call after it make 2.
    Engine::Random::InitState(9);
    RandomSource same(9);
    EXPECT_EQ(Engine::Random::Range(0, 50), same.Range(0, 50));
    EXPECT_EQ(player.context().random().drawCount(), 2);
}

}  // namespace RandomSourceTests
