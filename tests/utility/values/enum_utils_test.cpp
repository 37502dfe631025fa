/*
 * Tests flag arithmetic on enumerations and the lookup of their values and names through the
 * reflection registry. Flag helpers work on the bits alone, so Sides is used without being
 * registered, while listing and parsing need the registration done in the fixture's SetUp. The
 * enumerations hold an alias, a negative value and an unsigned type, and are declared or
 * registered out of order, so that sorting and range checks have something to prove. One table
 * runs each text through both parsers, since EnumFromName accepts far more than TryParseEnum.
 */
#include "utility/values/enum_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lang/errors.h"
#include "engine/reflect/registry.h"

namespace EnumUtilsTests {

using Corvel::Utils::EnumUtils;

// High is the sign bit alone, the case in which a test for a positive AND gives a different answer
// from a test for a nonzero one.
enum class Sides : int32_t { None = 0, Left = 1, Right = 2, Top = 4, High = std::numeric_limits<int32_t>::min() };

TEST(EnumUtils, IsFlagAndSetFlag) {
    // Builds combinations that have no enumerator, such as 5 = Left | Top. The fixed underlying
    // type makes every int32_t a valid value.
    const auto v = [](int32_t x) { return static_cast<Sides>(x); };
    EXPECT_TRUE(EnumUtils::IsFlag(v(5), v(4)));
    EXPECT_FALSE(EnumUtils::IsFlag(v(5), v(2)));
    // With two enumeration values, None counts as contained in anything, even in 0. The form that
    // takes an int answers differently below.
    EXPECT_TRUE(EnumUtils::IsFlag(v(5), Sides::None));
    EXPECT_TRUE(EnumUtils::IsFlag(v(0), Sides::None));
    EXPECT_FALSE(EnumUtils::IsFlag(Sides::High, Sides::High)) << "the shared sign bit makes the AND negative";
    // In the int form the AND has to be above 0. 5 & 4 = 4 passes, while 5 & 0 = 0 fails and so
    // does -1 & High, which is negative.
    EXPECT_FALSE(EnumUtils::IsFlag(5, Sides::None));
    EXPECT_TRUE(EnumUtils::IsFlag(5, Sides::Top));
    EXPECT_FALSE(EnumUtils::IsFlag(-1, Sides::High));
    // Setting gives 5 | 2 = 7, and clearing takes the same bit out again: 7 & ~2 = 5.
    EXPECT_EQ(EnumUtils::SetFlag(5, Sides::Right, true), 7);
    EXPECT_EQ(EnumUtils::SetFlag(7, Sides::Right, false), 5);
    EXPECT_EQ(EnumUtils::SetFlag(0, Sides::High, true), std::numeric_limits<int32_t>::min());
}

// Alias shares the value of One, and High is negative but declared second, so neither declaration
// order nor signed order matches the expected lists.
enum class Kind : int32_t {
    None = 0,
    High = std::numeric_limits<int32_t>::min(),
    One = 1,
    Two = 2,
    Alias = 1,
    Four = 4,
    Eight = 8
};
// The value 200 fits uint8_t but not a signed byte, so reading the values as signed would sort B
// before A.
enum class Small : uint8_t { A = 1, B = 200 };

// SetUp calls this before each test, so the same library name is registered repeatedly within one
// run. B is entered before A on purpose.
void RegisterKinds() {
    Engine::Reflect::Registry::RegisterLibrary("enum utils tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("EnumUtilsTests");
        module.Enum<Kind>("EnumUtilsTests.Kind")
            .Value("None", Kind::None)
            .Value("High", Kind::High)
            .Value("One", Kind::One)
            .Value("Two", Kind::Two)
            .Value("Alias", Kind::Alias)
            .Value("Four", Kind::Four)
            .Value("Eight", Kind::Eight);
        module.Enum<Small>("EnumUtilsTests.Small").Value("B", Small::B).Value("A", Small::A);
    });
}

class EnumUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterKinds(); }
};

TEST_F(EnumUtilsTest, ValuesAndNamesInUnsignedValueOrder) {
    // As an unsigned number High is 2147483648 and comes last. One and Alias are both 1 and keep
    // the order in which they were registered.
    EXPECT_EQ(EnumUtils::GetNames<Kind>(),
              (std::vector<std::string>{"None", "One", "Alias", "Two", "Four", "Eight", "High"}));
    // The value 1 appears twice, once for each of its names, so values and names match up index by
    // index.
    EXPECT_EQ(EnumUtils::GetValues<Kind>().ToVector(),
              (std::vector<Kind>{Kind::None, Kind::One, Kind::One, Kind::Two, Kind::Four, Kind::Eight, Kind::High}));
    EXPECT_EQ(EnumUtils::GetValues<Small>().ToVector(), (std::vector<Small>{Small::A, Small::B}));
}

TEST_F(EnumUtilsTest, UnregisteredEnumerationsAreRefused) {
    enum class Stray { X };
    // Getting the sequence doesn't fail yet. The registry is consulted when the sequence is read,
    // whereas GetNames throws from the call itself.
    auto values = EnumUtils::GetValues<Stray>();
    EXPECT_THROW(values.ToVector(), Engine::ArgumentException);
    EXPECT_THROW(EnumUtils::GetNames<Stray>(), Engine::ArgumentException);
}

TEST_F(EnumUtilsTest, EnumFromNameAgainstTryParseEnum) {
    constexpr int32_t kArgument = 12345;  // EnumFromName raises ArgumentException
    constexpr int32_t kOverflow = 54321;  // EnumFromName raises OverflowException
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // `fromName` holds either the expected number or one of the two markers above, which no text
    // in the table yields as a value.
    struct Case {
        std::optional<std::string_view> text;
        bool ignoreCase;
        int32_t fromName;
        bool parsed;
        int32_t tryValue;
    };
    // EnumFromName combines lists and takes numbers: "One,Four,Eight" gives 1 | 4 | 8 = 13.
    // TryParseEnum succeeds only where the text is the name of a single value, so "1" fails there
    // even though 1 is defined.
    const Case cases[] = {
        {"One", false, 1, true, 1},
        {"one", false, kArgument, false, 0},
        {"one", true, 1, true, 1},
        {"FOUR", true, 4, true, 4},
        {"High", false, kMin, true, kMin},
        {"Alias", false, 1, false, 0},  // the text of 1 is "One"
        {"alias", true, 1, false, 0},
        {"One, Two", false, 3, false, 0},
        {"One,Four,Eight", false, 13, false, 0},
        {"one , two", true, 3, false, 0},
        {" Two ", false, 2, false, 0},
        {"1", false, 1, false, 0},
        {"7", false, 7, false, 0},
        {"-1", false, -1, false, 0},
        {"+4", false, 4, false, 0},
        {"99999999999", false, kOverflow, false, 0},
        {"1a", false, kArgument, false, 0},
        {"", false, kArgument, false, 0},
        {"   ", false, kArgument, false, 0},
        {std::nullopt, false, kArgument, false, 0},
        {"One,,Two", false, kArgument, false, 0},
        {"One,", false, kArgument, false, 0},
        {"One,Five", false, kArgument, false, 0},
    };
    for (const auto& c : cases) {
        const std::string what = c.text ? "'" + std::string(*c.text) + "'" : "none";
        if (c.fromName == kArgument) {
            // The missing text raises ArgumentNullException. That passes here as well, because
            // EXPECT_THROW accepts derived types.
            EXPECT_THROW(EnumUtils::EnumFromName<Kind>(c.text, c.ignoreCase), Engine::ArgumentException) << what;
        } else if (c.fromName == kOverflow) {
            EXPECT_THROW(EnumUtils::EnumFromName<Kind>(c.text, c.ignoreCase), Engine::OverflowException) << what;
        } else {
            EXPECT_EQ(EnumUtils::EnumFromName<Kind>(c.text, c.ignoreCase), static_cast<Kind>(c.fromName)) << what;
        }
        // No row expects Eight from TryParseEnum, so the check of `result` shows that a failed
        // call sets it to 0 and doesn't leave it alone.
        Kind result = Kind::Eight;
        EXPECT_EQ(EnumUtils::TryParseEnum(c.text, c.ignoreCase, result), c.parsed) << what;
        EXPECT_EQ(result, static_cast<Kind>(c.tryValue)) << what;
    }
}

TEST_F(EnumUtilsTest, EnumFromNameIsCaseSensitiveByDefault) {
    EXPECT_THROW(EnumUtils::EnumFromName<Kind>("two"), Engine::ArgumentException);
    EXPECT_EQ(EnumUtils::EnumFromName<Kind>("two", true), Kind::Two);
    EXPECT_THROW(EnumUtils::EnumFromName<Kind>(std::nullopt), Engine::ArgumentNullException);
    // Numbers are checked against the underlying type: 200 fits uint8_t, while 256 is one above
    // its maximum of 255.
    EXPECT_EQ(EnumUtils::EnumFromName<Small>("200"), Small::B);
    EXPECT_THROW(EnumUtils::EnumFromName<Small>("256"), Engine::OverflowException);
}

}  // namespace EnumUtilsTests
