/*
 * Checks a colour of four bytes: conversion from and to the float Color, interpolation, hashing
 * and indexing. Conversion rounds to the nearest byte while interpolation drops the fraction, and
 * out-of-range results stop at 0 or 255 in both.
 */
#include "engine/math/color32.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/lang/errors.h"

namespace Color32Tests {

using Engine::Color;
using Engine::Color32;

TEST(Color32, FromColourRoundsHalvesToEvenAndClamps) {
    // Channels whose product with 255 is exactly k + 0.5.
    const float twoAndHalf = 2.5f / 255.0f;
    const float threeAndHalf = 3.5f / 255.0f;
    // These must hold first, since ties are exercised only if the products land exactly halfway;
    // 2.5 then goes to 2 and 3.5 to 4.
    ASSERT_EQ(twoAndHalf * 255.0f, 2.5f);
    ASSERT_EQ(threeAndHalf * 255.0f, 3.5f);
    EXPECT_EQ(Color32(Color(twoAndHalf, threeAndHalf, 0.5f, 0.25f)), Color32(2, 4, 128, 64));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN channel has to come out as 0.
    EXPECT_EQ(Color32(Color(2, -1, nan, 1)), Color32(255, 0, 0, 255));
}

TEST(Color32, ToColourDividesBy255) {
    const Color c = Color32(255, 51, 0, 255);
    EXPECT_TRUE(c.Equals(Color(1, 51 / 255.0f, 0, 1)));
    // Bytes survive the round trip through Color.
    for (int i = 0; i < 256; ++i) {
        const auto byte = static_cast<uint8_t>(i);
        EXPECT_EQ(Color32(Color(Color32(byte, byte, byte, byte))).r, byte);
    }
}

TEST(Color32, LerpTruncatesAndUnclampedSaturates) {
    // Halfway to 255 is 127.5, which is cut to 127.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 10, 100), 0.5f), Color32(127, 127, 5, 50));
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 2), Color32(255, 255, 255, 255));
    // Red reaches 100 + 2 * 100 = 300 and stops at 255; green reaches -100 and stops at 0.
    EXPECT_EQ(Color32::LerpUnclamped(Color32(100, 100, 100, 100), Color32(200, 0, 100, 150), 2),
              Color32(255, 0, 100, 200));
}

TEST(Color32, HashPacksTheBytesRedFirst) {
    EXPECT_EQ(Color32(1, 2, 3, 4).GetHashCode(), 0x04030201);
    EXPECT_EQ(Color32(0, 0, 0, 255).GetHashCode(), static_cast<int32_t>(0xFF000000u));
    Color32 c;
    c[2] = 9;
    EXPECT_EQ(c.b, 9);
    EXPECT_THROW(c[4], Engine::ArgumentOutOfRangeException);
}

}  // namespace Color32Tests
