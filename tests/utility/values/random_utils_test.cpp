/*
 * Pins down random values, ranges, chances, weighted picks and shuffles, in two groups. The seeded
 * calls must give the same answer for the same seed, so their expected values are fixed, and
 * changing the arithmetic behind them breaks these tests. The unseeded calls draw from the random
 * source of the TestPlayer that is alive at the time, which a test can script draw by draw.
 * Scripted draws are used up in call order, so the order of the expectations matters there.
 */
#include "utility/values/random_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <list>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/random_source.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"

namespace RandomUtilsTests {

using Corvel::Utils::RandomUtils;
using Ints = std::vector<int32_t>;
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

Ints Iota(int n) {
    Ints v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// A default-constructed Weighted has an empty name, which is how the tests below recognise that
// nothing was picked.
struct Weighted {
    std::string name;
    float weight;
};
float WeightOf(const Weighted& w) { return w.weight; }

TEST(RandomUtils, SeededValuesAreGolden) {
    EXPECT_EQ(RandomUtils::RandomValueBySeed(0), 0.0f);
    // The seed is reduced modulo 100003621, so the modulus itself lands on 0 just as seed 0 does.
    EXPECT_EQ(RandomUtils::RandomValueBySeed(100003621), 0.0f);
    EXPECT_EQ(RandomUtils::RandomValueBySeed(-5), RandomUtils::RandomValueBySeed(5));
    // The largest remainder is the risky one for the upper bound. As floats, 100003620 becomes
    // 100003616 and the divisor is 100003624, so the quotient rounds to 0.99999994 and stays below
    // 1.
    EXPECT_EQ(RandomUtils::RandomValueBySeed(100003620), 0.99999994f);
    EXPECT_EQ(RandomUtils::RandomValueBySeed(12345), 12345.0f / 100003624.0f);
    // 123456789 % 100003621 is 23453168, and dividing by 100003624 gives about 0.2345. The range
    // and chance tests reuse this seed and value.
    EXPECT_EQ(RandomUtils::RandomValueBySeed(123456789), 0.23452317714691162f);
    EXPECT_EQ(RandomUtils::RandomValueBySeed(kInt32Min), RandomUtils::RandomValueBySeed(kInt32Min % 100003621));
    for (int32_t seed : {kInt32Min, kInt32Max, -1, 1, 100003622, -100003620}) {
        const float v = RandomUtils::RandomValueBySeed(seed);
        EXPECT_GE(v, 0.0f) << seed;
        EXPECT_LT(v, 1.0f) << seed;
    }
}

TEST(RandomUtils, RangeBySeedIsGolden) {
    // 0 + 10 * 0.2345 is 2.345, which the integer overload cuts to 2 and the float overload
    // returns whole.
    EXPECT_EQ(RandomUtils::RangeBySeed(0, 10, 123456789), 2);
    EXPECT_EQ(RandomUtils::RangeBySeed(-10, 10, 123456789), -5);  // -5.31 truncates toward zero
    EXPECT_FLOAT_EQ(RandomUtils::RangeBySeed(0.0f, 10.0f, 123456789), 2.3452318f);
    EXPECT_EQ(RandomUtils::RangeBySeed(5, 5, 77), 5);
    // The widest range stays in int32 instead of overflowing the conversion.
    const int32_t wide = RandomUtils::RangeBySeed(kInt32Min, kInt32Max, 100003620);
    EXPECT_GT(wide, 2147483000);
}

TEST(RandomUtils, SeededChance) {
    for (int32_t seed : {0, 1, -1, 12345, 100003620, kInt32Min, kInt32Max}) {
        // The comparison is strict: seed 0 has the value 0, and 0 < 0 is false. Since seeded
        // values stay below 1, a chance of 1 holds for every seed.
        EXPECT_FALSE(RandomUtils::IsChance(0.0f, seed)) << seed;
        EXPECT_TRUE(RandomUtils::IsChance(1.0f, seed)) << seed;
    }
    // The seeded value is about 0.2345, so the two chances sit just above and just below it.
    EXPECT_TRUE(RandomUtils::IsChance(0.24f, 123456789));
    EXPECT_FALSE(RandomUtils::IsChance(0.23f, 123456789));
}

TEST(RandomUtils, RandomItemBySeedUsesTheMagnitude) {
    const Ints five = Iota(5);
    // The index is the magnitude of the seed modulo the size: 7 mod 5 is 2, and -7 gives 2 as
    // well.
    EXPECT_EQ(RandomUtils::RandomItem(five, 7), 2);
    EXPECT_EQ(RandomUtils::RandomItem(five, -7), 2);
    EXPECT_EQ(RandomUtils::RandomItem(five, 0), 0);
    // 2^31 mod 5 is 3: the int32 minimum has a magnitude here.
    EXPECT_EQ(RandomUtils::RandomItem(five, kInt32Min), 3);
    EXPECT_EQ(RandomUtils::RandomItem(five, kInt32Max), 2);
    // An empty list has no valid index, so the call throws instead of returning a default item as
    // the weighted picks do.
    EXPECT_THROW(RandomUtils::RandomItem(Ints{}, 3), Engine::ArgumentOutOfRangeException);
}

TEST(RandomUtils, PickRandomItemByWeight) {
    const std::vector<Weighted> items = {{"a", 1}, {"b", 0}, {"c", 3}};
    struct Case {
        float randomWeight;
        std::string picked;
    };
    // The running totals are 1 after a, still 1 after b and 4 after c. The upper bound is
    // inclusive, so 1 still picks a, while 1.5 passes a and b and picks c. Below zero the first
    // item wins, and past the total of 4 a default item comes back.
    const Case cases[] = {{0, "a"}, {1, "a"}, {1.5f, "c"}, {4, "c"}, {4.5f, ""}, {-1, "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.randomWeight);
        EXPECT_EQ(RandomUtils::PickRandomItemByWeight(items, WeightOf, c.randomWeight).name, c.picked);
    }
    // Negative and NaN weights never take part.
    const std::vector<Weighted> odd = {{"neg", -5}, {"nan", std::numeric_limits<float>::quiet_NaN()}, {"ok", 1}};
    EXPECT_EQ(RandomUtils::PickRandomItemByWeight(odd, WeightOf, 0.0f).name, "ok");
    EXPECT_EQ(RandomUtils::PickRandomItemByWeight(std::vector<Weighted>{}, WeightOf, 0.0f).name, "");
    // Any sequence will do, and the weight is asked once per item.
    int asked = 0;
    const std::list<int> numbers = {5, 6, 7};
    // With a weight of 1 each, the totals run 1, 2, 3, so 2.5 falls to the third item and all
    // three weights have to be read.
    EXPECT_EQ(RandomUtils::PickRandomItemByWeight(
                  numbers,
                  [&](int) {
                      ++asked;
                      return 1.0f;
                  },
                  2.5f),
              7);
    EXPECT_EQ(asked, 3);
}

TEST(RandomUtils, SeededWeightedPickIsGolden) {
    // The weights add up to 4.5. The rows cover every item that can be picked, and b, with weight
    // 0, is not among them.
    const std::vector<Weighted> items = {{"a", 1}, {"b", 0}, {"c", 3}, {"d", 0.5f}};
    struct Case {
        int32_t seed;
        std::string picked;
    };
    const Case cases[] = {{1, "c"},      {123456789, "c"}, {-40000000, "a"},
                          {700000, "a"}, {-6700000, "d"},  {26600000, "d"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(RandomUtils::RandomItem(items, c.seed, WeightOf).name, c.picked);
        // The same call is repeated because a seeded pick must not depend on earlier calls.
        EXPECT_EQ(RandomUtils::RandomItem(items, c.seed, WeightOf).name, c.picked);
    }
    // With no positive weight there is nothing to choose from, and a default item is returned.
    const std::vector<Weighted> none = {{"x", 0}, {"y", -1}};
    EXPECT_EQ(RandomUtils::RandomItem(none, 5, WeightOf).name, "");
}

TEST(RandomUtils, WeightErrorsReachTheCaller) {
    const Ints items = {1, 2};
    // The explicit float return type is needed because the lambda only throws and would otherwise
    // return void.
    EXPECT_THROW(RandomUtils::RandomItem(items, 5, [](int) -> float { throw std::runtime_error("weight"); }),
                 std::runtime_error);
}

TEST(RandomUtils, ShuffleBySeedIsGolden) {
    struct Case {
        int32_t start;
        int32_t count;
        int32_t seed;
        Ints order;
    };
    // The order depends on the seed and on positions within the range, not on the start: with seed
    // 99 a range of three turns 2, 3, 4 into 3, 4, 2 and 7, 8, 9 into 8, 9, 7. A count of 1 or 0
    // moves nothing.
    const Case cases[] = {
        {0, 10, 42, {7, 3, 4, 6, 8, 5, 2, 1, 9, 0}},
        {0, 10, -7, {8, 3, 7, 2, 4, 5, 6, 1, 9, 0}},
        {2, 3, 99, {0, 1, 3, 4, 2, 5, 6, 7, 8, 9}},
        {7, 3, 99, {0, 1, 2, 3, 4, 5, 6, 8, 9, 7}},
        {4, 1, 99, Iota(10)},
        {4, 0, 99, Iota(10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "+" << c.count << " seed " << c.seed);
        Ints list = Iota(10);
        RandomUtils::ShuffleBySeed(list, c.start, c.count, c.seed);
        EXPECT_EQ(list, c.order);
    }
    Ints whole = Iota(10);
    RandomUtils::ShuffleBySeed(whole, 42);
    EXPECT_EQ(whole, cases[0].order);
    Ints tail = Iota(10);
    // With three arguments the middle one is the start and the range runs to the end: 10 - 7 = 3
    // items, the same as the {7, 3, 99} row.
    RandomUtils::ShuffleBySeed(tail, 7, 99);
    EXPECT_EQ(tail, cases[3].order);
}

TEST(RandomUtils, ShuffleBySeedEdges) {
    Ints empty;
    RandomUtils::ShuffleBySeed(empty, 3);
    EXPECT_TRUE(empty.empty());
    Ints one = {4};
    RandomUtils::ShuffleBySeed(one, 3);
    EXPECT_EQ(one, Ints{4});

    // Only the named range moves, whatever the seed.
    for (int32_t seed = -50; seed < 50; ++seed) {
        Ints list = Iota(10);
        RandomUtils::ShuffleBySeed(list, 2, 3, seed);
        for (int i : {0, 1, 5, 6, 7, 8, 9}) EXPECT_EQ(list[static_cast<size_t>(i)], i);
        // Sorting the moved part shows that it is still a permutation, with nothing lost or
        // duplicated.
        Ints sorted(list.begin() + 2, list.begin() + 5);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (Ints{2, 3, 4}));
    }

    // A range past the end fails at the first access outside, without touching memory there.
    Ints short_list = Iota(4);
    EXPECT_THROW(RandomUtils::ShuffleBySeed(short_list, 2, 5, 1), Engine::ArgumentOutOfRangeException);
    Ints negative = Iota(4);
    EXPECT_THROW(RandomUtils::ShuffleBySeed(negative, -3, 4, 1), Engine::ArgumentOutOfRangeException);
    // count - startIndex wraps as 32-bit arithmetic does: from the int32 minimum on, the
    // rest of a short list reads as a negative count and nothing moves.
    Ints far = Iota(4);
    // The count is 4 + 2147483648 = 2147483652, which wraps to -2147483644.
    RandomUtils::ShuffleBySeed(far, std::numeric_limits<int32_t>::min(), 1);
    EXPECT_EQ(far, Iota(4));
}

TEST(RandomUtils, EngineChance) {
    Engine::TestPlayer player;
    auto& random = player.context().random();
    random.Script({0.0, 0.5, 0.5, 1.0, 1.0, 0.999});
    EXPECT_FALSE(RandomUtils::IsChance(0.0f));  // 0 < 0 is false
    EXPECT_TRUE(RandomUtils::IsChance(0.6f));
    EXPECT_FALSE(RandomUtils::IsChance(0.5f));
    // The draw may be 1 itself: a chance of 1 or more is still certain.
    EXPECT_TRUE(RandomUtils::IsChance(1.0f));
    EXPECT_TRUE(RandomUtils::IsChance(2.0f));
    EXPECT_FALSE(RandomUtils::IsChance(-1.0f));
    // Each call takes exactly one draw, even when the chance is 0 or at least 1. Skipping it for
    // certain outcomes would shift all later draws.
    EXPECT_EQ(random.drawCount(), 6);
}

TEST(RandomUtils, EngineWeightedPick) {
    Engine::TestPlayer player;
    auto& random = player.context().random();
    const std::vector<Weighted> items = {{"a", 1}, {"b", 0}, {"c", 3}};
    // The scripted draws stand for the uniform pick between 0 and the total of 4.
    random.Script({0.5, 1.0, 1.01, 4.0});
    // The totals are 1, 1 and 4 as in the seeded pick: 0.5 and 1.0 fall to a, 1.01 just passes it,
    // and 4.0 is still inside c.
    EXPECT_EQ(RandomUtils::RandomItem(items, WeightOf).name, "a");
    EXPECT_EQ(RandomUtils::RandomItem(items, WeightOf).name, "a");
    EXPECT_EQ(RandomUtils::RandomItem(items, WeightOf).name, "c");
    EXPECT_EQ(RandomUtils::RandomItem(items, WeightOf).name, "c");

    // Unscripted, over many draws, the zero weight never comes up and the rest follow their weights.
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        const std::string name = RandomUtils::RandomItem(items, WeightOf).name;
        ++counts[name[0] - 'a'];
    }
    EXPECT_EQ(counts[1], 0);
    // A 1 to 3 weighting predicts about 1000 against 3000, so asking for more than double leaves
    // room for chance.
    EXPECT_GT(counts[2], counts[0] * 2);
    EXPECT_EQ(RandomUtils::RandomItem(std::vector<Weighted>{{"z", 0}}, WeightOf).name, "");
}

TEST(RandomUtils, GetSeedDrawsFromTheWholeRange) {
    Engine::TestPlayer player(7);
    player.context().random().Script({-2147483648.0, 12.0});
    EXPECT_EQ(RandomUtils::GetSeed(), kInt32Min);
    EXPECT_EQ(RandomUtils::GetSeed(), 12);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 64; ++i) {
        const int32_t seed = RandomUtils::GetSeed();
        negative |= seed < 0;
        positive |= seed > 0;
        // The int32 minimum can be drawn, but the maximum is expected to stay out of reach.
        EXPECT_NE(seed, kInt32Max);
    }
    EXPECT_TRUE(negative && positive);
}

}  // namespace RandomUtilsTests
