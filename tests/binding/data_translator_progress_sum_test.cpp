/*
 * Checks the weighted mean of several bound progress values, as a fraction and as a whole percent.
 * Each Sum binds the levels of two models with a size apiece; the levels are set while the node is
 * inactive, and activation derives the result.
 */
#include "binding/data_translator_progress_sum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "engine/core/test_player.h"

namespace DataTranslatorProgressSumTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::PendingNode;
using Corvel::Binding::DataTranslatorProgressSum;

// The references are initialised in declaration order, so the node must stay above the components
// added to it.
struct Sum {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    Model& a = node.AddComponent<Model>();
    Model& b = node.AddComponent<Model>();
    DataTranslatorProgressSum& sum = node.AddComponent<DataTranslatorProgressSum>();

    Sum(float sizeA, float sizeB) {
        BindingTest::RegisterTestTypes();
        sum.progressProperties.push_back({Bind(a, "level"), sizeA});
        sum.progressProperties.push_back({Bind(b, "level"), sizeB});
    }
};

TEST(DataTranslatorProgressSum, WeighsItsSources) {
    Sum s(1.0f, 3.0f);
    s.a.set_level(0.5f);
    s.b.set_level(1.0f);
    s.node.SetActive(true);
    // (0.5 * 1 + 1 * 3) / 4 is 0.875; the 87.5 percent lies halfway and goes to the even 88.
    EXPECT_FLOAT_EQ(s.sum.progress(), 0.875f);
    EXPECT_EQ(s.sum.percent(), 88);
}

TEST(DataTranslatorProgressSum, ClampsValuesAndRoundsPercentHalvesToEven) {
    struct Case {
        float a, b;
        int32_t percent;
    };
    // Sizes 1 and 1: the percent is the mean, so 0.25 and 0 give 12.5 -> 12, 0.27 and 0 give 13.5 -> 14.
    for (const Case& c : {Case{0.25f, 0.0f, 12}, Case{0.27f, 0.0f, 14}, Case{2.0f, -1.0f, 50}, Case{NAN, 1.0f, 50}}) {
        Sum s(1.0f, 1.0f);
        s.a.set_level(c.a);
        s.b.set_level(c.b);
        s.node.SetActive(true);
        // NaN counts as 0, so NaN and 1 give (0 + 1) / 2, or 50.
        EXPECT_EQ(s.sum.percent(), c.percent) << c.a << " " << c.b;
    }
}

// With a total size of 0 the mean would be 0 / 0; the result is a plain 0 instead of NaN.
TEST(DataTranslatorProgressSum, NoSizeGivesNoProgress) {
    Sum s(0.0f, 0.0f);
    s.a.set_level(1.0f);
    s.node.SetActive(true);
    EXPECT_FLOAT_EQ(s.sum.progress(), 0.0f);
    EXPECT_EQ(s.sum.percent(), 0);
}

}  // namespace DataTranslatorProgressSumTests
