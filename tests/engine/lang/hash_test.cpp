/*
 * Pins the exact hash values of strings and basic types, so that any change to the rules shows up
 * as a failed comparison. Values that compare equal, such as the two float zeros, must hash alike.
 */
#include "engine/lang/hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HashTests {

TEST(Hashing, StringMatchesTheSharedRule) {
    struct Case {
        const char* text;
        int32_t hash;
    };
    // Values computed independently from the rule (pairs of UTF-16 units, wrapping).
    const Case cases[] = {
        {"", static_cast<int32_t>(5381u + 5381u * 1566083941u)},
        {"a", 372029373},
        {"ab", 1093630535},
        {"abc", 1099313834},
        {"player_42", -1740986646},
        {"Bike\xF0\x9F\x98\x80", 1043218910},  // the emoji is a surrogate pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::Hashing::String(c.text), c.hash) << c.text;
    }
    // The sum 5381 + 5381 * 1566083941 wraps to this number in 32 bits.
    EXPECT_EQ(Engine::Hashing::String(""), 371857150);
}

TEST(Hashing, ZeroUnitEndsTheWalk) {
    // The explicit length keeps the part after the zero, which would otherwise be cut before
    // hashing.
    const std::u16string withZero(u"ab\0cd", 5);
    EXPECT_EQ(Engine::Hashing::String(std::u16string_view(withZero)), Engine::Hashing::String("ab"));
}

TEST(Hashing, Numbers) {
    EXPECT_EQ(Engine::Hashing::Int32(-7), -7);
    // The high half 1 and the low half 2 combine by exclusive or to 3. For -1 the halves are equal
    // and cancel to 0.
    EXPECT_EQ(Engine::Hashing::Int64(0x0000000100000002LL), 3);
    EXPECT_EQ(Engine::Hashing::Int64(-1), 0);
    EXPECT_EQ(Engine::Hashing::Float(0.0f), 0);
    EXPECT_EQ(Engine::Hashing::Float(-0.0f), 0);
    EXPECT_EQ(Engine::Hashing::Float(1.0f), 0x3F800000);
    // NaN has many bit patterns, and both signs tried here must give one value.
    EXPECT_EQ(Engine::Hashing::Float(std::numeric_limits<float>::quiet_NaN()), 0x7F800000);
    EXPECT_EQ(Engine::Hashing::Float(-std::numeric_limits<float>::quiet_NaN()), 0x7F800000);
    EXPECT_EQ(Engine::Hashing::Double(-0.0), 0);
    // The upper half of the double's bits is 0x3FF00000 and the lower half is zero.
    EXPECT_EQ(Engine::Hashing::Double(1.0), 0x3FF00000);
    EXPECT_EQ(Engine::Hashing::Bool(true), 1);
    // The unit 0x41 appears in both 16-bit halves.
    EXPECT_EQ(Engine::Hashing::Char16(u'A'), 0x00410041);
}

}  // namespace HashTests
