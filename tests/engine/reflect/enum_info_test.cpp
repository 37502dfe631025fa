/*
 * Checks how an enumeration's runtime description orders its members, parses and prints text, and
 * moves values in and out of an Any. Two sample enumerations serve throughout: a signed 32-bit one
 * without flags, and an unsigned 8-bit one with flags. Both are reached through helpers that
 * register the sample types before looking them up, so each test can run alone.
 */
#include "engine/reflect/enum_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lang/errors.h"
#include "engine/reflect/type.h"
#include "sample_types.h"

namespace EnumInfoTests {

using Engine::Reflect::EnumInfo;
using Engine::Reflect::Type;
using namespace ReflectSample;

// Registration runs on every call, several times in one process, so it has to tolerate being
// repeated.
const EnumInfo& ModeInfo() {
    RegisterSampleTypes();
    return *Type::Of<Mode>()->Enumeration();
}

const EnumInfo& FeaturesInfo() {
    RegisterSampleTypes();
    return *Type::Of<Features>()->Enumeration();
}

// Keeps the order it is given, so comparing the result checks the order as well as the names.
std::vector<std::string> Names(std::span<const EnumInfo::Member> members) {
    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.name);
    return names;
}

TEST(EnumInfo, DeclarationAndValueOrder) {
    const EnumInfo& mode = ModeInfo();
    EXPECT_EQ(mode.UnderlyingType(), Type::Of<int32_t>());
    EXPECT_EQ(Names(mode.Members()), (std::vector<std::string>{"Idle", "Running", "Paused", "Stopped"}));
    // By the value's bits read as unsigned: negative values come last.
    EXPECT_EQ(Names(mode.MembersByValue()), (std::vector<std::string>{"Idle", "Paused", "Running", "Stopped"}));
    // Stopped is -1, whose bits read as unsigned are the largest 32-bit value, hence its place at
    // the end.
    EXPECT_EQ(mode.MembersByValue().back().value, -1);
    EXPECT_FALSE(mode.IsFlags());
    EXPECT_TRUE(FeaturesInfo().IsFlags());
    EXPECT_EQ(FeaturesInfo().UnderlyingType(), Type::Of<uint8_t>());
}

// Names and numbers in a comma list are combined bit by bit: Wheels is 1 and Lights 4, giving 5,
// and "Lights,2" gives 6. This works without flags too, and the result need not match a member.
TEST(EnumInfo, Parse) {
    const EnumInfo& mode = ModeInfo();
    const EnumInfo& features = FeaturesInfo();
    struct Case {
        const EnumInfo* info;
        const char* text;
        bool ignoreCase;
        int64_t value;
    };
    const Case cases[] = {
        {&mode, "Running", false, 2},
        {&mode, "  Paused ", false, 1},
        {&mode, "paused", true, 1},
        {&mode, "-1", false, -1},
        {&mode, "+7", false, 7},
        {&mode, "Running, Paused", false, 3},
        {&features, "Wheels, Lights", false, 5},
        {&features, "wheels,ENGINE", true, 3},
        {&features, "255", false, 255},
        {&features, "Lights,2", false, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.info->Parse(c.text, c.ignoreCase), c.value) << c.text;
        // TryParse returns an optional, so an empty result would fail this comparison too.
        EXPECT_EQ(c.info->TryParse(c.text, c.ignoreCase), c.value) << c.text;
    }
    const char* unknown[] = {"paused", "Nope", "Running,", "1x", "+-1", "Running;Paused"};
    for (const char* text : unknown) {
        EXPECT_THROW(mode.Parse(text), Engine::ArgumentException) << text;
        EXPECT_FALSE(mode.TryParse(text).has_value()) << text;
    }
    EXPECT_THROW(mode.Parse("   "), Engine::ArgumentException);
    // A well-formed number outside the underlying type is an overflow, not an unknown name: 256
    // and -1 do not fit 8 unsigned bits, and 2147483648 is one past the signed 32-bit maximum.
    EXPECT_THROW(features.Parse("256"), Engine::OverflowException);
    EXPECT_THROW(features.Parse("-1"), Engine::OverflowException);
    EXPECT_THROW(mode.Parse("2147483648"), Engine::OverflowException);
    EXPECT_THROW(mode.Parse("99999999999999999999999"), Engine::OverflowException);
}

// Flags are split into the largest members that fit: 7 is Motor (3) and Lights (4), not three
// single bits. If any bit is left over, as the 8 in 12, the whole value prints as a number.
// Without flags, 3 stays "3".
TEST(EnumInfo, Text) {
    const EnumInfo& mode = ModeInfo();
    const EnumInfo& features = FeaturesInfo();
    struct Case {
        const EnumInfo* info;
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {&mode, 2, "Running"},
        {&mode, -1, "Stopped"},
        {&mode, 3, "3"},
        {&mode, 0, "Idle"},
        {&features, 0, "None"},
        {&features, 3, "Motor"},
        {&features, 5, "Wheels, Lights"},
        {&features, 7, "Motor, Lights"},
        {&features, 8, "8"},
        {&features, 12, "12"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.info->ToText(c.value), c.text) << c.value;
    // An Any of the enumeration prints through the registry.
    EXPECT_EQ(Engine::Any(Mode::Paused).ToString(), "Paused");
    EXPECT_EQ(Engine::Any(static_cast<Features>(5)).ToString(), "Wheels, Lights");
    EXPECT_EQ(Engine::Any(Mode::Paused).ToString("D"), "1");
}

TEST(EnumInfo, BoxAndUnbox) {
    const EnumInfo& mode = ModeInfo();
    const Engine::Any boxed = mode.Box(2);
    EXPECT_TRUE(boxed.Is<Mode>());
    EXPECT_EQ(boxed.As<Mode>(), Mode::Running);
    EXPECT_EQ(mode.Unbox(boxed), 2);
    // A plain integer of the underlying type is accepted, while another enumeration is refused and
    // an empty Any has its own error.
    EXPECT_EQ(mode.Unbox(Engine::Any(int32_t{-1})), -1);
    EXPECT_THROW(mode.Unbox(Engine::Any(Features::Wheels)), Engine::InvalidCastException);
    EXPECT_THROW(mode.Unbox(Engine::Any()), Engine::NullReferenceException);
    // Normalize keeps the low 8 bits, turning -1 into 255, where Parse rejects "-1" for the same
    // type.
    EXPECT_EQ(FeaturesInfo().Normalize(-1), 255);
    EXPECT_TRUE(mode.IsDefined(1));
    EXPECT_FALSE(mode.IsDefined(5));
}

}  // namespace EnumInfoTests
