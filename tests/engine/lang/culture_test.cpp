/*
 * Checks how the current culture affects formatting and how numbers are read with an explicit
 * culture. The current culture belongs to the thread and outlives a test, so tests that change it
 * hold a RestoreInvariant.
 */
#include "engine/lang/culture.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/lang/format.h"
#include "engine/lang/number_text.h"

namespace CultureTests {

using Engine::CultureInfo;
using Engine::NumberFormatInfo;

// Swaps the invariant separators, so 1234.5 is written 1.234,5 and mixing up the two shows at
// once.
CultureInfo CommaCulture() {
    NumberFormatInfo format;
    format.decimalSeparator = ",";
    format.groupSeparator = ".";
    return CultureInfo("xx-XX", format);
}

// Puts the invariant culture back however a test ends.
struct RestoreInvariant {
    ~RestoreInvariant() { CultureInfo::SetCurrentCulture(CultureInfo::InvariantCulture()); }
};

TEST(CultureInfo, InvariantIsTheDefault) {
    EXPECT_TRUE(CultureInfo::CurrentCulture().IsInvariant());
    EXPECT_EQ(CultureInfo::InvariantCulture().Name(), "");
    EXPECT_EQ(CultureInfo::InvariantCulture().NumberFormat().decimalSeparator, ".");
    EXPECT_EQ(CultureInfo::InvariantCulture().NumberFormat().groupSeparator, ",");
}

TEST(CultureInfo, FormatterFollowsTheCurrentCulture) {
    const RestoreInvariant restore;
    CultureInfo::SetCurrentCulture(CommaCulture());
    EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "xx-XX");
    // N2 groups and pads to two decimals. The exact tie 2.25 rounds away from zero, to 2,3.
    EXPECT_EQ(Engine::Format("{0}|{1:N2}|{2:0.0}", 1.5, 1234.5, 2.25), "1,5|1.234,50|2,3");
    // Number::ToString without a culture stays invariant.
    EXPECT_EQ(Engine::Number::ToString(1.5), "1.5");

    CultureInfo::SetCurrentCulture(CultureInfo::InvariantCulture());
    EXPECT_EQ(Engine::Format("{0}", 1.5f), "1.5");
    double value = 0;
    EXPECT_TRUE(Engine::Number::TryParse("1.5", value));
    EXPECT_EQ(value, 1.5);
}

TEST(CultureInfo, ReadingWithACulture) {
    const RestoreInvariant restore;
    const CultureInfo comma = CommaCulture();
    double value = 0;
    // The dot is skipped as grouping and the comma starts the fraction, giving 1234.5.
    EXPECT_EQ(Engine::Number::ParseInto("1.234,5", value, comma), Engine::Number::ParseStatus::Ok);
    EXPECT_EQ(value, 1234.5);
    EXPECT_EQ(Engine::Number::Parse<double>("-0,25", comma), -0.25);
    // A number has one decimal separator, so the second comma is an error.
    EXPECT_THROW(Engine::Number::Parse<double>("1,2,3", comma), Engine::FormatException);
}

TEST(CultureInfo, EachThreadHasItsOwn) {
    const RestoreInvariant restore;
    CultureInfo::SetCurrentCulture(CommaCulture());
    bool otherIsInvariant = false;
    // join() finishes the thread before the plain bool is read, so it needs no lock.
    std::thread([&] { otherIsInvariant = CultureInfo::CurrentCulture().IsInvariant(); }).join();
    EXPECT_TRUE(otherIsInvariant);
    EXPECT_FALSE(CultureInfo::CurrentCulture().IsInvariant());
}

}  // namespace CultureTests
