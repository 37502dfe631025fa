#include "binding/delegates/value_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "binding/delegates/member_delegate_base.h"
#include "delegate_samples.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/lang/time_span.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace ValueConverterTests {

using Corvel::Delegates::MemberDelegateBase;
using DelegateSample::Mode;
using Engine::Any;

template <typename T>
T Convert(const Any& value) {
    return MemberDelegateBase::ValueConverter<T>::Convert(value);
}

// Runs `convert` and reports which of the three conversion errors it raised.
std::string ErrorOf(const std::function<void()>& convert) {
    try {
        convert();
    } catch (const Engine::InvalidCastException&) {
        return "cast";
    } catch (const Engine::FormatException&) {
        return "format";
    } catch (const Engine::OverflowException&) {
        return "overflow";
    }
    return "none";
}

class ValueConverterTest : public ::testing::Test {
protected:
    void SetUp() override { DelegateSample::RegisterSamples(); }
};

TEST_F(ValueConverterTest, NoneGivesTheDefaultOfEachType) {
    EXPECT_FALSE(Convert<bool>(Any()));
    EXPECT_EQ(Convert<int32_t>(Any()), 0);
    EXPECT_EQ(Convert<float>(Any()), 0.0f);
    EXPECT_EQ(Convert<Engine::Color>(Any()), Engine::Color(0, 0, 0, 0));
    EXPECT_EQ(Convert<Engine::Vector3>(Any()), Engine::Vector3());
    EXPECT_EQ(Convert<Engine::TimeSpan>(Any()), Engine::TimeSpan());
    EXPECT_EQ(Convert<Mode>(Any()), Mode::Idle);
    EXPECT_EQ(Convert<std::string>(Any()), "");
    EXPECT_EQ(Convert<std::shared_ptr<DelegateSample::Link>>(Any()), nullptr);
    EXPECT_TRUE(Convert<Any>(Any()).IsNull());
}

TEST_F(ValueConverterTest, ToBool) {
    const struct {
        Any value;
        bool expected;
    } cases[] = {
        {Any(true), true},          {Any(int32_t{0}), false}, {Any(int32_t{-3}), true},  {Any(int64_t{1} << 40), true},
        {Any(0.0f), false},         {Any(0.25), true},        {Any(std::nan("")), true}, {Any(Mode::Idle), false},
        {Any(Mode::Stopped), true}, {Any("true"), true},      {Any(" FALSE\t"), false},  {Any("TrUe"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert<bool>(c.value), c.expected) << c.value.ToString();
}

TEST_F(ValueConverterTest, ToInt) {
    const struct {
        Any value;
        int32_t expected;
    } cases[] = {
        {Any(true), 1},           {Any(false), 0},          {Any(int32_t{-7}), -7},
        {Any(int64_t{-42}), -42}, {Any(uint8_t{200}), 200}, {Any(2.5f), 2},
        {Any(3.5f), 4},           {Any(-2.5), -2},          {Any(-3.5), -4},
        {Any(2.4999), 2},         {Any(Mode::Stopped), 2},  {Any(" 42 "), 42},
        {Any("-17"), -17},        {Any("+5"), 5},           {Any(2147483647.4), 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert<int32_t>(c.value), c.expected) << c.value.ToString();
}

TEST_F(ValueConverterTest, ToFloatAndDouble) {
    EXPECT_EQ(Convert<float>(Any(true)), 1.0f);
    EXPECT_EQ(Convert<float>(Any(int32_t{16777217})), 16777216.0f);  // nearest float
    EXPECT_EQ(Convert<float>(Any(0.1)), 0.1f);
    EXPECT_EQ(Convert<float>(Any(Mode::Running)), 1.0f);
    EXPECT_EQ(Convert<float>(Any(" -1,234.5e1 ")), -12345.0f);
    EXPECT_EQ(Convert<float>(Any("4.2")), 4.2f);
    EXPECT_EQ(Convert<double>(Any(2.5f)), 2.5);
    EXPECT_EQ(Convert<double>(Any(int64_t{1} << 53)), 9007199254740992.0);
}

TEST_F(ValueConverterTest, ToText) {
    const struct {
        Any value;
        const char* expected;
    } cases[] = {
        {Any(true), "True"},
        {Any(false), "False"},
        {Any(int32_t{-12}), "-12"},
        {Any(uint64_t{18446744073709551615ull}), "18446744073709551615"},
        {Any(1.0f / 3.0f), "0.3333333"},
        {Any(1.0 / 3.0), "0.333333333333333"},
        {Any(1e20f), "1E+20"},
        {Any(Mode::Running), "Running"},
        {Any(static_cast<Mode>(9)), "9"},
        {Any("as is"), "as is"},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert<std::string>(c.value), c.expected);
}

TEST_F(ValueConverterTest, AssignableValuesPassUnchanged) {
    auto special = std::make_shared<DelegateSample::SpecialLink>();
    EXPECT_EQ(Convert<std::shared_ptr<DelegateSample::Link>>(Any(special)), special);
    EXPECT_EQ(Convert<Mode>(Any(Mode::Stopped)), Mode::Stopped);
    EXPECT_EQ(Convert<Engine::Vector2>(Any(Engine::Vector2(1, 2))), Engine::Vector2(1, 2));
    const Any boxed(Engine::Vector3(1, 2, 3));
    EXPECT_TRUE(Convert<Any>(boxed).Equals(boxed));
}

TEST_F(ValueConverterTest, RefusedConversionsRaiseTheirErrors) {
    const struct {
        const char* what;
        std::function<void()> convert;
        const char* error;
    } cases[] = {
        {"text 4.2 to int", [] { Convert<int32_t>(Any("4.2")); }, "format"},
        {"text 1 to bool", [] { Convert<bool>(Any("1")); }, "format"},
        {"text to float", [] { Convert<float>(Any("four")); }, "format"},
        {"text too large for int", [] { Convert<int32_t>(Any("2147483648")); }, "overflow"},
        {"int64 outside int", [] { Convert<int32_t>(Any(int64_t{1} << 31)); }, "overflow"},
        {"double outside int", [] { Convert<int32_t>(Any(2147483647.5)); }, "overflow"},
        {"NaN to int", [] { Convert<int32_t>(Any(std::nanf(""))); }, "overflow"},
        {"negative to byte", [] { Convert<uint8_t>(Any(int32_t{-1})); }, "overflow"},
        {"huge double to int64", [] { Convert<int64_t>(Any(9.3e18)); }, "overflow"},
        {"vector3 to colour", [] { Convert<Engine::Color>(Any(Engine::Vector3(1, 2, 3))); }, "cast"},
        {"vector3 to vector2", [] { Convert<Engine::Vector2>(Any(Engine::Vector3(1, 2, 3))); }, "cast"},
        {"int to enumeration", [] { Convert<Mode>(Any(int32_t{1})); }, "cast"},
        {"text to enumeration", [] { Convert<Mode>(Any("Running")); }, "cast"},
        {"colour to bool", [] { Convert<bool>(Any(Engine::Color(1, 1, 1, 1))); }, "cast"},
        {"time span to text", [] { Convert<std::string>(Any(Engine::TimeSpan::FromSeconds(1))); }, "cast"},
        {"int to time span", [] { Convert<Engine::TimeSpan>(Any(int32_t{1})); }, "cast"},
        {"object to int", [] { Convert<int32_t>(Any(std::make_shared<DelegateSample::Link>())); }, "cast"},
        {"base to derived",
         [] { Convert<std::shared_ptr<DelegateSample::SpecialLink>>(Any(std::make_shared<DelegateSample::Link>())); },
         "cast"},
        {"text to class", [] { Convert<std::shared_ptr<DelegateSample::Link>>(Any("x")); }, "cast"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.convert), c.error) << c.what;
}

}  // namespace ValueConverterTests
