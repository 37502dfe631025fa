#pragma once

#include <vector>

#include "engine/lang/equality.h"
#include "server/cached_queries.h"

namespace Corvel::Brolt {

// Filters over one item list memoised in the owner's query cache. The memo key is the
// filter value and the filter itself, not the list: one cache serves one list, and its
// owner clears it whenever the list changes.
class CachedQueriesUtils {
public:
    CachedQueriesUtils() = delete;

    // The first item whose value equals `filterValue`; none (T{}) when none does.
    template <typename T, typename TCompare, typename F>
    static T FilterItem(CachedQueries& cache, const std::vector<T>& list, const TCompare& filterValue,
                        F getFilterValue) {
        return cache.Query(filterValue, [&list, &getFilterValue](const TCompare& value) {
            for (const T& item : list) {
                if (Engine::Equals(static_cast<TCompare>(getFilterValue(item)), value)) return item;
            }
            return T{};
        });
    }
    // Every item whose value equals `filterValue`, in list order.
    template <typename T, typename TCompare, typename F>
    static std::vector<T> FilterItems(CachedQueries& cache, const std::vector<T>& list, const TCompare& filterValue,
                                      F getFilterValue) {
        return cache.Query(filterValue, [&list, &getFilterValue](const TCompare& value) {
            std::vector<T> items;
            for (const T& item : list) {
                if (Engine::Equals(static_cast<TCompare>(getFilterValue(item)), value)) items.push_back(item);
            }
            return items;
        });
    }
};

}  // namespace Corvel::Brolt
