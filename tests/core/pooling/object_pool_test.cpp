#include "core/pooling/object_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"

namespace ObjectPoolTests {

using Corvel::Pooling::ObjectPool;
using Engine::LogType;

constexpr const char* kDoubleRelease = "Internal error. Trying to destroy object that is already released to pool.";

struct Item {
    int gets = 0;
    int releases = 0;
};

TEST(ObjectPool, CountsFollowGetAndReleaseAndReuseTheSameObject) {
    ObjectPool<Item> pool;
    auto first = pool.Get();
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 1);
    EXPECT_EQ(pool.countInactive(), 0);

    pool.Release(first);
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.countInactive(), 1);

    auto again = pool.Get();
    EXPECT_EQ(again, first);
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 1);
}

TEST(ObjectPool, HandsOutTheLastReleasedFirst) {
    ObjectPool<Item> pool;
    auto a = pool.Get();
    auto b = pool.Get();
    auto c = pool.Get();
    pool.Release(a);
    pool.Release(c);
    pool.Release(b);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), c);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.countAll(), 3);
    pool.Get();
    EXPECT_EQ(pool.countAll(), 4);
}

TEST(ObjectPool, HooksRunOnEveryGetAndRelease) {
    ObjectPool<Item> pool([](Item& item) { ++item.gets; }, [](Item& item) { ++item.releases; });
    auto item = pool.Get();
    EXPECT_EQ(item->gets, 1);
    EXPECT_EQ(item->releases, 0);
    pool.Release(item);
    EXPECT_EQ(item->releases, 1);
    pool.Get();
    EXPECT_EQ(item->gets, 2);
}

TEST(ObjectPool, ASecondReleaseIsLoggedAndRefused) {
    Engine::TestPlayer player;
    ObjectPool<Item> pool(nullptr, [](Item& item) { ++item.releases; });
    auto a = pool.Get();
    auto b = pool.Get();
    pool.Release(a);
    pool.Release(a);  // the top of the stack
    EXPECT_TRUE(player.log().Has(LogType::Error, kDoubleRelease));
    pool.Release(b);
    pool.Release(a);  // deeper in the stack: caught as well
    EXPECT_EQ(player.log().Count(LogType::Error), 2u);

    EXPECT_EQ(a->releases, 1);
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pool.countActive(), 0);
    // Never handed out twice: the two free objects are distinct.
    auto first = pool.Get();
    auto second = pool.Get();
    EXPECT_NE(first, second);
    EXPECT_EQ(pool.countAll(), 2);
}

TEST(ObjectPool, AnObjectGivenBackAfterItWasTakenAgainIsAccepted) {
    Engine::TestPlayer player;
    ObjectPool<Item> pool;
    auto a = pool.Get();
    pool.Release(a);
    a = pool.Get();
    pool.Release(a);
    EXPECT_EQ(player.log().Count(LogType::Error), 0u);
    EXPECT_EQ(pool.countInactive(), 1);
}

TEST(ObjectPool, NullIsIgnored) {
    ObjectPool<Item> pool;
    pool.Release(nullptr);
    EXPECT_EQ(pool.countInactive(), 0);
    EXPECT_EQ(pool.countActive(), 0);
}

}  // namespace ObjectPoolTests
