/*
 * Checks how a delegate binds to a method by name and argument count and calls it with boxed
 * arguments. A MessageDelegate starts unbound; Initialize or the first
 * MessageDelegateUtils::Invoke picks the method, and later calls use that binding until Clear. The
 * fixture's Meter records its calls and count, which shows the overload that ran and the values it
 * got. A binding that fails logs an error and leaves the delegate unbound, whereas a bound
 * delegate given unsuitable arguments throws.
 */
#include "binding/delegates/message_delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/delegates/message_delegate_utils.h"
#include "delegate_samples.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/hash.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/type.h"

namespace MessageDelegateTests {

using Corvel::Delegates::MessageDelegate;
using Corvel::Delegates::MessageDelegateUtils;
using DelegateSample::Meter;
using Engine::Any;
using Engine::LogType;
namespace Reflect = Engine::Reflect;

class MessageDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { DelegateSample::RegisterSamples(); }

    // The default count of 0 isn't final: a count given to Initialize, or the number of arguments
    // passed to the utility Invoke, decides instead. On("Ping") invoked with the argument 5
    // therefore runs the overload that records "Ping(5)".
    MessageDelegate On(const std::string& method, int32_t argsCount = 0) {
        return MessageDelegate::Create(Any(meter), method, argsCount);
    }

    Engine::TestPlayer player;
    // GoogleTest builds a new fixture for each test, so the recorded calls start out empty every
    // time.
    std::shared_ptr<Meter> meter = std::make_shared<Meter>();
};

TEST_F(MessageDelegateTest, ArgumentCountAtTheCallChoosesTheOverload) {
    MessageDelegate plain = On("Ping");
    MessageDelegateUtils::Invoke(plain);
    MessageDelegate withText = On("Ping");
    MessageDelegateUtils::Invoke(withText, Any(int32_t{5}));
    EXPECT_EQ(meter->calls, (std::vector<std::string>{"Ping()", "Ping(5)"}));

    // The first call decides: a reference bound for no argument refuses one.
    EXPECT_THROW(MessageDelegateUtils::Invoke(plain, Any("x")), Engine::InvalidCastException);
    // The refusal comes as an exception alone; nothing is written to the log.
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST_F(MessageDelegateTest, MethodTakingAnArgumentIsNotFoundWithoutOne) {
    MessageDelegate store = On("Store");
    // Two things happen in this call: binding with no arguments finds no such method and logs it,
    // then using the delegate that stayed unbound raises the null reference.
    EXPECT_THROW(MessageDelegateUtils::Invoke(store), Engine::NullReferenceException);
    EXPECT_TRUE(player.log().Has(LogType::Error, "Can't find member with name Store in Meter"));
    EXPECT_FALSE(store.isInitialized());

    MessageDelegate fresh = On("Store");
    MessageDelegateUtils::Invoke(fresh, Any("5"));
    EXPECT_EQ(meter->count(), 5);
}

TEST_F(MessageDelegateTest, ArgumentsAreConvertedToTheParameters) {
    const struct {
        const char* method;
        std::vector<Any> args;
        std::string result;
    } cases[] = {
        {"Twice", {Any(2.5f)}, "4"},
        {"Sum2", {Any("3"), Any(true)}, "4"},
        {"Sum3", {Any(int64_t{1}), Any("2.5"), Any(3.0)}, "6.5"},
        {"Join4", {Any(int32_t{7}), Any(2.0f), Any(" false "), Any(int32_t{1})}, "7|2|False|1"},
    };
    // In the first row 2.5 becomes the integer 2 before the call, so doubling gives 4 and not 5.
    // In the second, the text "3" and true become 3 and 1, which add up to 4. In the last, " false
    // " loses its spaces and becomes the bool False.
    for (const auto& c : cases) {
        MessageDelegate message = On(c.method);
        std::vector<Any> args = c.args;
        ASSERT_TRUE(message.Initialize(static_cast<int32_t>(args.size()))) << c.method;
        EXPECT_TRUE(message.hasDelegate()) << c.method;
        EXPECT_TRUE(message.hasReturnValue()) << c.method;
        EXPECT_EQ(message.InvokeWithArgs(args).ToString(), c.result) << c.method;
    }
}

TEST_F(MessageDelegateTest, ResultIsBoxedOrNone) {
    MessageDelegate twice = On("Twice", 1);
    ASSERT_TRUE(twice.Initialize());
    EXPECT_EQ(twice.Invoke(Any(int32_t{21})).As<int32_t>(), 42);

    MessageDelegate ping = On("Ping");
    ASSERT_TRUE(ping.Initialize());
    EXPECT_FALSE(ping.hasReturnValue());
    // A method without a result answers with a null Any, so callers needn't treat it apart from
    // one that returns something.
    EXPECT_TRUE(ping.Invoke().IsNull());

    MessageDelegate make = On("MakeLink");
    EXPECT_NE(MessageDelegateUtils::Invoke(make).As<std::shared_ptr<DelegateSample::Link>>(), nullptr);
}

TEST_F(MessageDelegateTest, FiveParametersOnlyThroughInvokeWithArgs) {
    MessageDelegate sum = On("Sum5", 5);
    ASSERT_TRUE(sum.Initialize());
    EXPECT_TRUE(sum.canInvoke());
    // A method with five parameters is bound and callable but has no direct delegate, so Invoke
    // has nothing to call and throws; InvokeWithArgs goes through the registry instead.
    EXPECT_FALSE(sum.hasDelegate());
    std::vector<Any> args{Any(int32_t{1}), Any(int32_t{2}), Any(int32_t{3}), Any(int32_t{4}), Any(int32_t{5})};
    EXPECT_EQ(sum.InvokeWithArgs(args).As<int32_t>(), 15);
    EXPECT_THROW(sum.Invoke(), Engine::NullReferenceException);
    // The registry's plain call converts nothing.
    std::vector<Any> texts(5, Any("1"));
    // With converted arguments this would add up to 5. The texts are refused because this path
    // needs values of the exact parameter types.
    EXPECT_THROW(sum.InvokeWithArgs(texts), Engine::InvalidCastException);
}

TEST_F(MessageDelegateTest, WrongNumberOfArgumentsIsAnInvalidCast) {
    MessageDelegate sum = On("Sum2", 2);
    ASSERT_TRUE(sum.Initialize());
    std::vector<Any> three{Any(int32_t{1}), Any(int32_t{2}), Any(int32_t{3})};
    // Three arguments and one argument are both refused for a method of two. Neither failure harms
    // the binding, as the correct call below still returns 3.
    EXPECT_THROW(sum.InvokeWithArgs(three), Engine::InvalidCastException);
    EXPECT_THROW(sum.Invoke(Any(int32_t{1})), Engine::InvalidCastException);
    EXPECT_EQ(sum.Invoke(Any(int32_t{1}), Any(int32_t{2})).As<int32_t>(), 3);
}

TEST_F(MessageDelegateTest, ClearForgetsTheBindingAndTheCacheAnswersAgain) {
    MessageDelegate twice = On("Twice", 1);
    ASSERT_TRUE(twice.Initialize());
    const Reflect::MethodInfo* found = twice.GetMethodInfo(Reflect::Type::Of<Meter>(), "Twice", 1);
    twice.Clear();
    EXPECT_FALSE(twice.isInitialized());
    EXPECT_FALSE(twice.canInvoke());
    EXPECT_FALSE(twice.hasDelegate());
    // Unlike the three states above, this one survives Clear, so it can't be used to tell whether
    // the delegate is bound.
    EXPECT_TRUE(twice.hasReturnValue());
    // The same pointer comes back after Clear, since the found method is kept in a cache apart
    // from the binding.
    EXPECT_EQ(twice.GetMethodInfo(Reflect::Type::Of<Meter>(), "Twice", 1), found);
    ASSERT_TRUE(twice.Initialize());
    EXPECT_EQ(twice.Invoke(Any(int32_t{4})).As<int32_t>(), 8);

    // Misses are cached too, and entries are told apart by the whole key.
    EXPECT_EQ(twice.GetMethodInfo(Reflect::Type::Of<Meter>(), "Twice", 2), nullptr);
    // The miss recorded for two parameters doesn't replace the hit for one.
    EXPECT_EQ(twice.GetMethodInfo(Reflect::Type::Of<Meter>(), "Twice", 1), found);
    EXPECT_NE(twice.GetMethodInfo(Reflect::Type::Of<Meter>(), "Sum2", 2), nullptr);
}

TEST_F(MessageDelegateTest, CacheKeysWithEqualHashesStayApart) {
    // hash + previous * 31: names whose hashes differ by the inverse of 31, one taking a
    // parameter more than the other, make equal keys' hashes.
    const auto first = static_cast<uint32_t>(Engine::Hashing::String("MAEZuRdVyo"));
    const auto second = static_cast<uint32_t>(Engine::Hashing::String("MBjzNnhqIX"));
    // Unsigned 32-bit arithmetic wraps, which lets two different names meet here: the first with
    // no parameter and the second with one give the same value. The test stops if they ever
    // differ, because the checks below would then prove nothing.
    ASSERT_EQ(first * 31u + 0u, second * 31u + 1u);

    MessageDelegate message = On("MAEZuRdVyo");
    const Reflect::Type* type = Reflect::Type::Of<Meter>();
    const Reflect::MethodInfo* zero = message.GetMethodInfo(type, "MAEZuRdVyo", 0);
    const Reflect::MethodInfo* one = message.GetMethodInfo(type, "MBjzNnhqIX", 1);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(zero, one);
    EXPECT_EQ(one->ParameterCount(), 1);
    // The name matches the first entry but the count doesn't, so neither of the methods found
    // above may be returned.
    EXPECT_EQ(message.GetMethodInfo(type, "MAEZuRdVyo", 1), nullptr);
}

TEST_F(MessageDelegateTest, StaticMethodsBindWithoutTarget) {
    MessageDelegate combine = MessageDelegate::Create(Reflect::Type::Of<Meter>(), "Combine", 2);
    ASSERT_TRUE(combine.Initialize());
    EXPECT_EQ(combine.Invoke(Any(int32_t{1}), Any(int32_t{2})).As<int32_t>(), 102);
    // No count is given here; the single argument of the call supplies it. The text "9" is
    // converted to 9, hence 81.
    MessageDelegate square = MessageDelegate::Create(Reflect::Type::Of<Meter>(), "Square");
    EXPECT_EQ(MessageDelegateUtils::Invoke(square, Any("9")).As<int32_t>(), 81);
}

TEST_F(MessageDelegateTest, DestroyedTargetLogsNoTarget) {
    auto& dial = Engine::SceneNode::Create("dial").AddComponent<DelegateSample::Dial>();
    MessageDelegate turn = MessageDelegate::Create(Engine::RefTo(dial), "Turn");
    MessageDelegateUtils::Invoke(turn);
    EXPECT_EQ(dial.turns, 1);

    // Made while the dial is alive but bound only after its death, so the failure shows up in
    // Initialize, when the target is looked up.
    MessageDelegate late = MessageDelegate::Create(Engine::RefTo(dial), "Turn");
    Engine::Object::DestroyImmediate(Engine::RefTo(dial.sceneNode()));
    EXPECT_FALSE(late.Initialize());
    EXPECT_TRUE(player.log().Has(LogType::Error, "No target"));
    // A reference bound before the target died refuses to call into it.
    EXPECT_THROW(turn.Invoke(), Engine::NullReferenceException);
}

TEST_F(MessageDelegateTest, ArrayStopsAtTheFirstReferenceThatCannotBind) {
    std::vector<MessageDelegate> messages{On("Ping"), On("Nothing"), On("Ping")};
    EXPECT_THROW(MessageDelegateUtils::Invoke(messages), Engine::NullReferenceException);
    // One call is recorded: the reference before the failing one has run and isn't undone, and the
    // one after it is never reached.
    EXPECT_EQ(meter->calls, (std::vector<std::string>{"Ping()"}));

    std::vector<MessageDelegate> withValue{On("Ping"), On("Store")};
    // The same argument goes to each reference in order, and each binds its own overload taking
    // one parameter.
    MessageDelegateUtils::Invoke(withValue, Any(int32_t{3}));
    EXPECT_EQ(meter->calls.back(), "Ping(3)");
    EXPECT_EQ(meter->count(), 3);
}

}  // namespace MessageDelegateTests
