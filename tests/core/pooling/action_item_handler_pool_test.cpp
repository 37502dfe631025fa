#include "core/pooling/action_item_handler_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/pooling/action_item_handler_pool_utils.h"
#include "core/pooling/action_item_result_handler.h"

namespace ActionItemHandlerPoolTests {

using Corvel::Lambda::ActionItemHandler;
using Corvel::Lambda::ActionItemResultHandler;
using Corvel::Lambda::IItemHandler;
using Corvel::Pooling::Lambda::ActionItemHandlerPool;
using Corvel::Pooling::Lambda::ActionItemHandlerPoolUtils;

struct Target {
    std::vector<std::string> seen;
};

TEST(ActionItemHandler, CallsTheActionWithTheItemAndItsArguments) {
    std::vector<std::string> calls;
    ActionItemHandler<int> none;
    none.action = [&](int item) { calls.push_back(std::to_string(item)); };
    ActionItemHandler<int, std::string> one;
    one.arg1 = "a";
    one.action = [&](int item, std::string a) { calls.push_back(std::to_string(item) + a); };
    ActionItemHandler<int, std::string, char> two;
    two.arg1 = "b";
    two.arg2 = 'c';
    two.action = [&](int item, std::string a, char b) { calls.push_back(std::to_string(item) + a + b); };

    IItemHandler<int>* handlers[] = {&none, &one, &two};
    for (IItemHandler<int>* handler : handlers) {
        handler->Handle(1);
        handler->Handle(2);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "2", "1a", "2a", "1bc", "2bc"}));
}

TEST(ActionItemHandler, WithoutAnActionTheCallIsTheNullReferenceError) {
    ActionItemHandler<int> handler;
    EXPECT_THROW(handler.Handle(1), Engine::NullReferenceException);
}

TEST(ActionItemResultHandler, ReturnsTheActionsResult) {
    ActionItemResultHandler<int, int> none;
    none.action = [](int item) { return item * 2; };
    ActionItemResultHandler<int, int, int> one;
    one.arg1 = 10;
    one.action = [](int item, int a) { return item + a; };
    ActionItemResultHandler<int, int, int, std::string> two;
    two.arg1 = 3;
    two.arg2 = 4;
    two.action = [](int item, int a, int b) { return std::to_string(item * a * b); };

    IItemHandler<int, int>& asInterface = one;
    EXPECT_EQ(none.Handle(4), 8);
    EXPECT_EQ(asInterface.Handle(4), 14);
    EXPECT_EQ(two.Handle(2), "24");
}

TEST(ActionItemHandlerPool, AGivenBackHandlerHoldsNoReferences) {
    auto target = std::make_shared<Target>();
    std::weak_ptr<Target> watch = target;
    auto handler = ActionItemHandlerPool<int, std::shared_ptr<Target>>::Get();
    handler->arg1 = target;
    handler->action = [](int item, std::shared_ptr<Target> t) { t->seen.push_back(std::to_string(item)); };
    handler->Handle(5);
    EXPECT_EQ(target->seen, (std::vector<std::string>{"5"}));
    ActionItemHandlerPool<int, std::shared_ptr<Target>>::Release(handler);
    target.reset();
    EXPECT_TRUE(watch.expired());

    auto again = ActionItemHandlerPool<int, std::shared_ptr<Target>>::Get();
    EXPECT_EQ(again, handler);
    EXPECT_EQ(again->arg1, nullptr);
    EXPECT_FALSE(again->action);
    ActionItemHandlerPool<int, std::shared_ptr<Target>>::Release(again);
}

TEST(ActionItemHandlerPool, ClearsBothArgumentsOfTheTwoArgumentForm) {
    auto handler = ActionItemHandlerPool<int, int, std::string>::Get();
    handler->arg1 = 4;
    handler->arg2 = "text";
    handler->action = [](int, int, std::string) {};
    ActionItemHandlerPool<int, int, std::string>::Release(handler);
    EXPECT_EQ(handler->arg1, 0);
    EXPECT_EQ(handler->arg2, "");
    EXPECT_FALSE(handler->action);
}

TEST(ActionItemHandlerPoolUtils, ARequestGivesItsHandlerBackOnce) {
    using Pool = ActionItemHandlerPool<long>;
    ActionItemHandler<long>* held = nullptr;
    const int freeBefore = Pool::pool().countInactive();
    {
        auto request = ActionItemHandlerPoolUtils::Get<long>();
        held = request.handler();
        ASSERT_NE(held, nullptr);
        request->action = [](long) {};
        request.Dispose();
        EXPECT_EQ(request.handler(), nullptr);
        request.Dispose();
    }
    EXPECT_EQ(Pool::pool().countInactive(), std::max(freeBefore, 1));
    auto next = ActionItemHandlerPoolUtils::Get<long>();
    EXPECT_EQ(next.handler(), held);
    EXPECT_FALSE(next->action);
}

}  // namespace ActionItemHandlerPoolTests
