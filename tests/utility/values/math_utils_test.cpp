#include "utility/values/math_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Corvel::Utils::MathUtils;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(MathUtils, NormalizeAngle) {
    struct Case {
        float angle;
        float normalized;
    };
    const Case cases[] = {
        {190, -170}, {540, 180},   {-180, 180}, {360, 0},    {-190, 170},    {0, 0},         {180, 180},
        {181, -179}, {-179, -179}, {720, 0},    {-540, 180}, {90.5f, 90.5f}, {1e-3f, 1e-3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(MathUtils::NormalizeAngle(c.angle), c.normalized);
    }
}

TEST(MathUtils, ClampAngle) {
    struct Case {
        float angle;
        float min;
        float max;
        float clamped;
    };
    // With one limit the range is [-max, max].
    const Case symmetric[] = {
        {350, 0, 30, -10}, {100, 0, 30, 30}, {-100, 0, 30, -30}, {200, 0, 30, -30}, {15, 0, 30, 15}};
    for (const auto& c : symmetric) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(MathUtils::ClampAngle(c.angle, c.max), c.clamped);
    }
    // With two, the range is [min, max] as given: a negative lower limit stays negative.
    const Case ranged[] = {
        {350, -20, 30, -10}, {300, -20, 30, -20},  {100, -20, 30, 30},  {350, 0, 30, 0},
        {10, 20, 40, 20},    {-45, -60, -30, -45}, {50, -60, -30, -30},
    };
    for (const auto& c : ranged) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(MathUtils::ClampAngle(c.angle, c.min, c.max), c.clamped);
    }
}

TEST(MathUtils, CalculateAngleInLoop) {
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(3, 4), 270);
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(5, 4), 360);
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(1, 0), 0);
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(-1, 4), 0);
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(0, 8), 0);
}

TEST(MathUtils, GridIndexes) {
    struct Case {
        int32_t index;
        int32_t width;
        int32_t col;
        int32_t row;
    };
    const Case cases[] = {
        {7, 3, 1, 2},   {-1, 3, -1, 0}, {0, 3, 0, 0},        {8, 3, 2, 2},         {5, 0, 5, 0},
        {-7, 0, -7, 0}, {7, -3, 1, -2}, {kMin, -1, 0, kMin}, {kMax, -1, 0, -kMax}, {kMin, 3, -2, -715827882},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " / " << c.width);
        EXPECT_EQ(MathUtils::GetCol(c.index, c.width), c.col);
        EXPECT_EQ(MathUtils::GetRow(c.index, c.width), c.row);
        if (c.width > 0) {
            EXPECT_EQ(MathUtils::GetIndex(c.col, c.row, c.width), c.index);
        }
    }
    EXPECT_EQ(MathUtils::GetIndex(1, 2, 3), 7);
    EXPECT_EQ(MathUtils::GetIndex(0, kMax, 2), -2);  // wraps, no overflow fault
}

TEST(MathUtils, Flags) {
    EXPECT_TRUE(MathUtils::Even(0));
    EXPECT_TRUE(MathUtils::Even(-2));
    EXPECT_FALSE(MathUtils::Even(-3));
    EXPECT_TRUE(MathUtils::Even(kMin));

    EXPECT_FALSE(MathUtils::HasFlag(kMin, kMin));
    EXPECT_TRUE(MathUtils::IsFlag(kMin, kMin));
    EXPECT_TRUE(MathUtils::HasFlag(0b0110, 0b0100));
    EXPECT_FALSE(MathUtils::HasFlag(0b0110, 0b1001));
    EXPECT_FALSE(MathUtils::HasFlag(-1, kMin | 1));  // sharing the sign bit reads negative

    struct FlagCase {
        int32_t index;
        int32_t flag;
    };
    const FlagCase flags[] = {{0, 1}, {1, 2}, {30, 1 << 30}, {31, kMin}, {32, 1}, {33, 2}, {-1, kMin}, {-32, 1}};
    for (const auto& c : flags) EXPECT_EQ(MathUtils::IndexToFlag(c.index), c.flag) << c.index;

    EXPECT_EQ(MathUtils::SetFlag(0b0001, 0b0110, true), 0b0111);
    EXPECT_EQ(MathUtils::SetFlag(0b0111, 0b0110, false), 0b0001);
    EXPECT_EQ(MathUtils::SetFlag(0, kMin, true), kMin);

    EXPECT_EQ(MathUtils::BitCount(-1), 32);
    EXPECT_EQ(MathUtils::BitCount(0), 0);
    EXPECT_EQ(MathUtils::BitCount(kMin), 1);
    EXPECT_EQ(MathUtils::BitCount(0x0F0F), 8);
}

TEST(MathUtils, TruncateAndAbsMin) {
    struct Case {
        float v;
        int32_t truncated;
    };
    const Case cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.0f, 0},
        {3e9f, kMax},
        {-3e9f, kMin},
        {2147483648.0f, kMax},
        {-2147483648.0f, kMin},
        {std::numeric_limits<float>::infinity(), kMax},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MathUtils::Truncate(c.v), c.truncated) << c.v;

    EXPECT_FLOAT_EQ(MathUtils::AbsMin(-1.0f, 2.0f), -1.0f);
    EXPECT_FLOAT_EQ(MathUtils::AbsMin(2.0f, -2.0f), -2.0f);  // equal magnitudes give b
    EXPECT_EQ(MathUtils::AbsMin(kMin, kMax), kMax);
    EXPECT_EQ(MathUtils::AbsMin(-3, 3), 3);
}

TEST(MathUtils, InRangeIncludesBothEnds) {
    EXPECT_TRUE(MathUtils::InRange(1, 1, 3));
    EXPECT_TRUE(MathUtils::InRange(3, 1, 3));
    EXPECT_FALSE(MathUtils::InRange(4, 1, 3));
    EXPECT_TRUE(MathUtils::InRange(1.5f, 1.0f, 1.5f));
    EXPECT_FALSE(MathUtils::InRange(std::nanf(""), 0.0f, 1.0f));
}

TEST(MathUtils, RepeatWrapsIntoTheRange) {
    struct Case {
        int32_t value;
        int32_t from;
        int32_t to;
        int32_t repeated;
    };
    const Case cases[] = {
        {7, 0, 5, 2}, {-1, 0, 5, 4},   {5, 0, 5, 0},   {0, 0, 5, 0}, {4, 2, 5, 4}, {5, 2, 5, 2},
        {1, 2, 5, 4}, {-3, -3, 3, -3}, {3, -3, 3, -3}, {9, 0, 0, 0}, {9, 4, 4, 4}, {kMax, kMin, kMax, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.from << ".." << c.to);
        EXPECT_EQ(MathUtils::Repeat(c.value, c.from, c.to), c.repeated);
        if (c.from == 0) {
            EXPECT_EQ(MathUtils::Repeat(c.value, c.to), c.repeated);
        }
    }
}

TEST(MathUtils, Interpolation) {
    EXPECT_FLOAT_EQ(MathUtils::FreeLerp(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(MathUtils::FreeLerp(0, 10, -0.5f), -5);

    struct Case {
        float from;
        float to;
        float length;
        float result;
    };
    const Case lerps[] = {{0, 10, 0.25f, 2.5f}, {10, 0, 0.25f, 7.5f}, {0, 10, 2, 10}, {0, 10, -1, 0}, {3, 3, 0.5f, 3}};
    for (const auto& c : lerps) EXPECT_FLOAT_EQ(MathUtils::Lerp(c.from, c.to, c.length), c.result) << c.length;

    // (to - from * smooth) * length + from, limited to the span.
    EXPECT_FLOAT_EQ(MathUtils::SLerp(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(MathUtils::SLerp(4, 10, 0.5f), 8.5f);  // (10 - 4 * 0.25) * 0.5 + 4
    EXPECT_FLOAT_EQ(MathUtils::SLerp(10, 0, 0.5f), 5);
    EXPECT_FLOAT_EQ(MathUtils::SLerp(10, 0, 1.0f), 0);
    EXPECT_FLOAT_EQ(MathUtils::SLerp(2, 2, 0.5f), 2);

    EXPECT_TRUE(MathUtils::Near(1.0f, 1.0005f, 0.001f));
    EXPECT_FALSE(MathUtils::Near(1.0f, 1.01f, 0.001f));
    EXPECT_TRUE(MathUtils::Near(-2, -2, 0));
}

}  // namespace
