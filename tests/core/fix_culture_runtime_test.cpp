/*
 * Checks that FixCulture switches the calling thread to the invariant culture, so numbers are
 * written and read with a decimal point. The tests first install a culture with a decimal comma,
 * then compare formatted and parsed text before and after the call.
 */
#include "core/fix_culture_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/lang/culture.h"
#include "engine/lang/format.h"
#include "engine/lang/number_text.h"
#include "utility/values/string_utils.h"

namespace FixCultureRuntimeTests {

using Engine::CultureInfo;

CultureInfo CommaCulture() {
    Engine::NumberFormatInfo format;
    format.decimalSeparator = ",";
    format.groupSeparator = ".";
    return CultureInfo("de-DE", format);
}

// Puts the invariant culture back whatever a test leaves behind.
class FixCultureRuntime : public testing::Test {
protected:
    void TearDown() override { CultureInfo::SetCurrentCulture(CultureInfo::InvariantCulture()); }
};

TEST_F(FixCultureRuntime, ADeviceWithADecimalCommaWritesAndReadsThePoint) {
    CultureInfo::SetCurrentCulture(CommaCulture());
    // Stops the test here if the comma culture did not take effect, since the later checks would
    // then pass without proving anything.
    ASSERT_EQ(Corvel::Utils::StringUtils::Fmt("{0}", 1.5f), "1,5");  // what the device would give

    Corvel::FixCultureRuntime::FixCulture();
    EXPECT_TRUE(CultureInfo::CurrentCulture().IsInvariant());
    EXPECT_EQ(Corvel::Utils::StringUtils::Fmt("{0}", 1.5f), "1.5");
    EXPECT_EQ(Engine::Format("{0:N2}", -12345.5), "-12,345.50");
    EXPECT_FLOAT_EQ(Engine::Number::Parse<float>("1.5", CultureInfo::CurrentCulture()), 1.5f);

    Corvel::FixCultureRuntime::FixCulture();  // a second call changes nothing
    EXPECT_TRUE(CultureInfo::CurrentCulture().IsInvariant());
}

// The comma culture is set on a worker thread, which leaves the test's own thread alone.
// FixCulture runs on a third thread and is joined before the worker formats 2.5, so "2,5" shows
// that the worker kept its culture.
TEST_F(FixCultureRuntime, OnlyTheCallingThreadIsPinned) {
    std::string otherThread;
    std::thread worker([&] {
        CultureInfo::SetCurrentCulture(CommaCulture());
        std::thread([] { Corvel::FixCultureRuntime::FixCulture(); }).join();
        otherThread = Engine::Format("{0}", 2.5);
    });
    worker.join();
    EXPECT_EQ(otherThread, "2,5");
}

}  // namespace FixCultureRuntimeTests
