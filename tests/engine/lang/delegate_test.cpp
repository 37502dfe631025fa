/*
 * Checks the delegate types Func and Action: what they can wrap, how they call it and when two of
 * them are equal. Equality follows the kind of target: the function for free functions, the object
 * and method for members, and one token per wrap for other callables. Copies share that identity,
 * and hashes must follow equality for unordered sets to work.
 */
#include "engine/lang/delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace DelegateTests {

using IntFn = Engine::Func<int, int>;

int Twice(int x) { return x * 2; }
int Thrice(int x) { return x * 3; }

// Add and Sub share a signature, so only the method pointer can tell delegates to them apart.
struct Counter {
    int total = 0;
    void Add(int x) { total += x; }
    void Sub(int x) { total -= x; }
    int Peek(int x) const { return total + x; }
};

struct Base {
    virtual ~Base() = default;
    virtual int Name(int) { return 1; }
    int Plain(int x) { return x; }
};
struct Derived : Base {
    int Name(int) override { return 2; }
};

// Two bases so that the second sits at a non-zero offset inside the object.
struct Left {
    // Left and Right start from different numbers, so a call made on the wrong base subobject
    // gives a wrong sum.
    int left = 10;
    int Get(int x) { return left + x; }
};
struct Right {
    int right = 20;
    int Get(int x) { return right + x; }
};
struct Both : Left, Right {};

TEST(Delegate, EmptyAndNull) {
    IntFn empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_EQ(empty, IntFn(nullptr));
    // A typed null function pointer must give an empty delegate and not one that calls through
    // null.
    int (*none)(int) = nullptr;
    EXPECT_FALSE(IntFn(none));
    EXPECT_THROW(empty.Invoke(1), Engine::NullReferenceException);
}

TEST(Delegate, FreeFunctionsCompareByFunction) {
    const IntFn a(&Twice), b(Twice), c(&Thrice);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(a(5), 10);
    EXPECT_EQ(c.Invoke(5), 15);
    EXPECT_EQ(a.Target(), nullptr);
}

TEST(Delegate, MemberIdentityIsObjectAndMethod) {
    Counter one, two;
    const Engine::Action<int> add(&one, &Counter::Add);
    EXPECT_EQ(add, Engine::Action<int>(&one, &Counter::Add));
    EXPECT_EQ(add.GetHashCode(), Engine::Action<int>(&one, &Counter::Add).GetHashCode());
    EXPECT_NE(add, Engine::Action<int>(&two, &Counter::Add));
    EXPECT_NE(add, Engine::Action<int>(&one, &Counter::Sub));
    EXPECT_EQ(add.Target(), &one);

    add(4);
    Engine::Action<int>(&one, &Counter::Sub)(1);
    EXPECT_EQ(one.total, 3);
    EXPECT_EQ(two.total, 0);
}

TEST(Delegate, ConstMembersOnConstAndMutableObjects) {
    Counter c;
    c.total = 7;
    const Counter& view = c;
    // Reaching the object through a const reference does not change its identity, so this equals
    // the delegate built from &c.
    const IntFn peek(&view, &Counter::Peek);
    EXPECT_EQ(peek(1), 8);
    EXPECT_EQ(peek, IntFn(&c, &Counter::Peek));
}

TEST(Delegate, MembersAreNormalisedToTheirDeclaringClass) {
    Derived d;
    Base* asBase = &d;
    const IntFn viaDerived(&d, &Base::Plain);
    EXPECT_EQ(viaDerived, IntFn(asBase, &Base::Plain));
    // A virtual member dispatches to the object's override.
    EXPECT_EQ(IntFn(asBase, &Base::Name)(0), 2);

    Both both;
    // The pointer must be moved from Both to its Right part before the call: 20 + 1 is 21, while
    // Left's field would give 11.
    const IntFn right(&both, &Right::Get);
    EXPECT_EQ(right(1), 21);
    EXPECT_EQ(right, IntFn(static_cast<Right*>(&both), &Right::Get));
    EXPECT_NE(right, IntFn(&both, &Left::Get));
    EXPECT_EQ(IntFn(&both, &Left::Get)(1), 11);
}

// Refusal comes when the delegate is built, so a null object or method does not wait for a later
// call to show.
TEST(Delegate, MissingObjectOrMethodIsRefused) {
    Counter* none = nullptr;
    EXPECT_THROW(Engine::Action<int>(none, &Counter::Add), Engine::ArgumentNullException);
    Counter c;
    void (Counter::*noMethod)(int) = nullptr;
    EXPECT_THROW(Engine::Action<int>(&c, noMethod), Engine::ArgumentNullException);
}

TEST(Delegate, CallablesCompareByToken) {
    int hits = 0;
    auto lambda = [&hits](int x) { hits += x; };
    const Engine::Action<int> first(lambda);
    const Engine::Action<int> copy = first;
    const Engine::Action<int> second(lambda);
    EXPECT_EQ(first, copy);
    EXPECT_EQ(first.GetHashCode(), copy.GetHashCode());
    EXPECT_NE(first, second);
    // A captureless lambda is still a wrap, not a function.
    auto plain = [](int x) { return x; };
    // Such a lambda could convert to a plain function pointer, and comparing by that pointer could
    // make these two equal.
    EXPECT_NE(IntFn(plain), IntFn(plain));

    first(2);
    copy(3);
    second(4);
    EXPECT_EQ(hits, 9);
}

TEST(Delegate, LargeOrMutableCallablesAreSharedByCopies) {
    const std::string prefix(64, 'p');  // owns memory: kept on the heap
    const Engine::Func<std::string, std::string> join([prefix](std::string s) { return prefix + s; });
    EXPECT_EQ(join("x"), prefix + "x");

    int calls = 0;
    // n lives inside the closure and calls outside it. If copies cloned the closure, copy() would
    // return 1, although calls would still reach 2.
    const Engine::Func<int> next([n = 0, &calls]() mutable {
        ++calls;
        return ++n;
    });
    const auto copy = next;
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(copy(), 2);  // the copy is the same delegate and sees the same state
    EXPECT_EQ(calls, 2);
}

TEST(Delegate, ResultsConvertAndVoidDiscards) {
    const Engine::Func<double, int> widen(&Twice);
    EXPECT_DOUBLE_EQ(widen(2), 4.0);
    // The wrapped int result is dropped, so a function that returns a value can serve as an
    // Action.
    const Engine::Action<int> discard(&Twice);
    EXPECT_NO_THROW(discard(1));
    const Engine::Func<std::string, const std::string&> echo([](const std::string& s) { return s + "!"; });
    EXPECT_EQ(echo("hi"), "hi!");
}

TEST(Delegate, HashesServeUnorderedSets) {
    Counter c;
    std::unordered_set<Engine::Action<int>> set;
    set.insert(Engine::Action<int>(&c, &Counter::Add));
    set.insert(Engine::Action<int>(&c, &Counter::Add));
    set.insert(Engine::Action<int>(&c, &Counter::Sub));
    const Engine::Action<int> token([](int) {});
    set.insert(token);
    set.insert(token);
    // Five inserts leave three entries: Add and Sub on c, and the token, which equals itself when
    // inserted again.
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.count(Engine::Action<int>(&c, &Counter::Sub)), 1u);
}

}  // namespace DelegateTests
