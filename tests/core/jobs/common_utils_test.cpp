/*
 * Pins down the small helpers of CommonUtils: guarded calls, one-time initialisation, change
 * detection, hash merging and swapping. Everything runs directly on local values, with no player
 * or frames. Counters and sums captured by reference show whether a callable ran and how often.
 * The cases lean towards edges such as empty callables, stored false answers, NaN, null pointers
 * and integer wraparound.
 */
#include "core/jobs/common_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/lang/delegate.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"

namespace CommonUtilsTests {

using Corvel::Utils::CommonUtils;

TEST(CommonUtils, SafeInvokeCallsOnlyWhatIsSet) {
    int calls = 0;
    int sum = 0;
    Engine::Delegate<void()> empty;
    Engine::Delegate<void()> action([&] { ++calls; });
    // The result tells whether there was anything to call, so an empty delegate gives false
    // instead of an error.
    EXPECT_FALSE(CommonUtils::SafeInvoke(empty));
    EXPECT_TRUE(CommonUtils::SafeInvoke(action));
    EXPECT_EQ(calls, 1);

    Engine::Delegate<void(int, int, int, int)> four([&](int a, int b, int c, int d) { sum = a + b + c + d; });
    EXPECT_TRUE(CommonUtils::SafeInvoke(four, 1, 2, 3, 4));
    EXPECT_EQ(sum, 10);

    std::function<void(const std::string&)> none;
    EXPECT_FALSE(CommonUtils::SafeInvoke(none, std::string("x")));
    void (*pointer)() = nullptr;
    EXPECT_FALSE(CommonUtils::SafeInvoke(pointer));

    Engine::Event<int> event;
    // An event without handlers counts as not set, although the object itself exists; adding one
    // handler turns the answer to true.
    EXPECT_FALSE(CommonUtils::SafeInvoke(event, 5));
    event.Add([&](int v) { sum = v; });
    EXPECT_TRUE(CommonUtils::SafeInvoke(event, 5));
    EXPECT_EQ(sum, 5);

    Engine::Delegate<void()> throwing([] { throw Engine::InvalidOperationException("boom"); });
    // The guard covers missing callables only. What a callable throws still reaches the caller.
    EXPECT_THROW(CommonUtils::SafeInvoke(throwing), Engine::InvalidOperationException);
}

TEST(CommonUtils, SafeMethodCallsDirectly) {
    // With this switch off, SafeMethod adds no catching of its own, which is why the
    // FormatException below gets through.
    EXPECT_FALSE(CommonUtils::safeAndSlow());
    int calls = 0;
    CommonUtils::SafeMethod([&] { ++calls; });
    CommonUtils::SafeMethod([&] { ++calls; }, "context");
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(CommonUtils::SafeMethod([] { throw Engine::FormatException(); }), Engine::FormatException);
}

TEST(CommonUtils, CheckInitializationAsksOnce) {
    int asked = 0;
    // An empty optional means "not asked yet", which keeps it apart from a stored false.
    std::optional<bool> inited;
    EXPECT_FALSE(CommonUtils::CheckInitialization(inited, [&] {
        ++asked;
        return false;
    }));
    EXPECT_FALSE(CommonUtils::CheckInitialization(inited, [&] {
        ++asked;
        return true;
    }));
    EXPECT_EQ(asked, 1);  // a stored false is an answer too
    EXPECT_EQ(inited, false);

    bool flag = false;
    // The bool form has no answer to store: it runs the action while the flag is false and leaves
    // the flag true. Of these two calls one runs, taking asked from 1 to 2.
    CommonUtils::CheckInitialization(flag, [&] { ++asked; });
    CommonUtils::CheckInitialization(flag, [&] { ++asked; });
    EXPECT_TRUE(flag);
    EXPECT_EQ(asked, 2);
}

TEST(CommonUtils, ChangeReportsAndStoresDifferences) {
    int current = 3;
    bool changed = false;
    // The return value speaks for this call alone, while changed gathers over several calls, so
    // one flag can cover a series of fields.
    EXPECT_FALSE(CommonUtils::Change(current, changed, 3));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(CommonUtils::Change(current, changed, 4));
    EXPECT_TRUE(changed);
    EXPECT_EQ(current, 4);
    EXPECT_FALSE(CommonUtils::Change(current, changed, 4));
    EXPECT_TRUE(changed);  // never cleared

    std::shared_ptr<int> none;
    EXPECT_FALSE(CommonUtils::Change(none, std::shared_ptr<int>()));
    std::optional<std::string> text;
    EXPECT_FALSE(CommonUtils::Change(text, std::optional<std::string>()));
    EXPECT_TRUE(CommonUtils::Change(text, std::optional<std::string>("a")));
    EXPECT_EQ(text, "a");

    float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN differs from itself under ==, so a plain comparison would report a change on each call.
    // Change treats two NaNs as equal.
    EXPECT_FALSE(CommonUtils::Change(nan, std::numeric_limits<float>::quiet_NaN()));
}

TEST(CommonUtils, MergeHashcodeFollowsTheSystemHashes) {
    // MergeHashcode(0, x) is hash(x) + 16337.
    EXPECT_EQ(CommonUtils::MergeHashcode(0, 7), 7 + 16337);
    // The running hash is multiplied by 31 before the new one is added: 10 * 31 = 310.
    EXPECT_EQ(CommonUtils::MergeHashcode(10, 7), 7 + 310 + 16337);
    // A float hashes to its bit pattern, and 0x3F800000 is that of 1.0f.
    EXPECT_EQ(CommonUtils::MergeHashcode(0, 1.0f), 0x3F800000 + 16337);
    // Negative zero has its sign bit set but equals zero, so it must hash to 0 as well.
    EXPECT_EQ(CommonUtils::MergeHashcode(0, -0.0f), 16337);
    EXPECT_EQ(CommonUtils::MergeHashcode(0, std::numeric_limits<float>::quiet_NaN()), 0x7F800000 + 16337);
    // The two halves of a 64-bit value are combined with xor: 3 ^ 5 = 6.
    EXPECT_EQ(CommonUtils::MergeHashcode(0, int64_t{0x0000000500000003}), 6 + 16337);
    // Wraps at 32 bits: 0x7FFFFFFF * 31 is 0x7FFFFFE1 mod 2^32, and adding 16337 passes the top.
    EXPECT_EQ(CommonUtils::MergeHashcode(std::numeric_limits<int32_t>::max(), 0),
              static_cast<int32_t>(0x7FFFFFE1u + 16337u));
    // 0x7FFFFFFF + 1 wraps to the minimum, which leaves 16336 of the 16337 to add.
    EXPECT_EQ(CommonUtils::MergeHashcode(0, std::numeric_limits<int32_t>::max()),
              std::numeric_limits<int32_t>::min() + 16336);
    EXPECT_EQ(CommonUtils::MergeHashcode(0, std::string("a")), Engine::GetHashCode(std::string("a")) + 16337);
    // A null pointer has no hash and is refused with an exception, not counted as 0.
    EXPECT_THROW(CommonUtils::MergeHashcode(0, std::shared_ptr<int>()), Engine::NullReferenceException);
}

TEST(CommonUtils, Swap) {
    std::string a = "a";
    std::string b = "b";
    CommonUtils::Swap(a, b);
    EXPECT_EQ(a, "b");
    EXPECT_EQ(b, "a");
}

}  // namespace CommonUtilsTests
