#include "core/pooling/list_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/pooling/list_pool_utils.h"

namespace ListPoolTests {

using Corvel::Pooling::ListPool;
using Corvel::Pooling::ListPoolUtils;

// Element types of their own, so that other tests' use of the process-wide pools does
// not shift the counts seen here.
struct Marker {
    int value = 0;
};
struct Other {
    int value = 0;
};

TEST(ListPool, AReleasedListComesBackEmptyWithItsCapacity) {
    auto list = ListPool<Marker>::Get();
    list->assign(3, Marker{7});
    const auto capacity = list->capacity();
    ListPool<Marker>::Release(list);
    EXPECT_TRUE(list->empty());

    auto again = ListPool<Marker>::Get();
    EXPECT_EQ(again, list);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->capacity(), capacity);
    ListPool<Marker>::Release(again);
}

TEST(ListPool, EachElementTypeHasItsOwnPool) {
    auto markers = ListPool<Marker>::Get();
    const int otherFree = ListPool<Other>::pool().countInactive();
    ListPool<Marker>::Release(markers);
    EXPECT_EQ(ListPool<Other>::pool().countInactive(), otherFree);
}

TEST(ListPoolUtils, DisposingTwiceGivesTheListBackOnce) {
    const int freeBefore = ListPool<Marker>::pool().countInactive();
    auto request = ListPoolUtils::Get<Marker>();
    ASSERT_NE(request.list(), nullptr);
    request->push_back(Marker{1});
    EXPECT_EQ(ListPool<Marker>::pool().countInactive(), freeBefore > 0 ? freeBefore - 1 : 0);

    request.Dispose();
    EXPECT_EQ(request.list(), nullptr);
    EXPECT_EQ(ListPool<Marker>::pool().countInactive(), std::max(freeBefore, 1));
    request.Dispose();
    EXPECT_EQ(ListPool<Marker>::pool().countInactive(), std::max(freeBefore, 1));
}

TEST(ListPoolUtils, LeavingTheScopeGivesTheListBackAlsoOnFailure) {
    std::vector<Marker>* borrowed = nullptr;
    try {
        auto request = ListPoolUtils::Get<Marker>();
        borrowed = request.list();
        request->push_back(Marker{1});
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    auto next = ListPoolUtils::Get<Marker>();
    EXPECT_EQ(next.list(), borrowed);
    EXPECT_TRUE(next->empty());
}

TEST(ListPoolUtils, NestedRequestsGetDistinctLists) {
    auto outer = ListPoolUtils::Get<Marker>();
    auto inner = ListPoolUtils::Get<Marker>();
    EXPECT_NE(outer.list(), inner.list());
}

TEST(ListPoolUtils, AMovedRequestGivesTheListBackOnce) {
    auto request = ListPoolUtils::Get<Other>();
    std::vector<Other>* held = request.list();
    const int freeBefore = ListPool<Other>::pool().countInactive();
    {
        auto moved = std::move(request);
        EXPECT_EQ(request.list(), nullptr);  // NOLINT(bugprone-use-after-move): moved-from is documented
        EXPECT_EQ(moved.list(), held);
    }
    EXPECT_EQ(ListPool<Other>::pool().countInactive(), freeBefore + 1);
    request.Dispose();
    EXPECT_EQ(ListPool<Other>::pool().countInactive(), freeBefore + 1);
}

}  // namespace ListPoolTests
