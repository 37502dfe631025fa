#pragma once

#include <concepts>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "core/jobs/common_utils.h"
#include "engine/lang/errors.h"
#include "utility/collections/sequence.h"

namespace Corvel::Utils {

namespace RandomDetail {
template <typename Range>
using Item = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>;

template <typename Weight, typename Range>
concept WeightOf = std::is_invocable_r_v < float,
        Weight&, const Item<Range>
& > ;
}  // namespace RandomDetail

// Chances and weighted picks, drawn either from the engine's shared random source or as
// pure functions of a 32-bit seed. Seeded results are the same on every machine and in
// every run (single precision throughout, seeds advanced by CommonUtils::MergeHashcode),
// so clients that share a seed agree on them.
//
// A weight function maps an item to a float; items whose weight is not above 0 (NaN
// included) never take part in a pick.
class RandomUtils {
public:
    RandomUtils() = delete;

    // --- The engine's shared source (main thread) ---

    // Uniform in [int32 minimum, int32 maximum).
    static int32_t GetSeed();
    // A uniform draw in [0, 1] below `chance`; a chance of 1 or more is certain, though
    // the draw can reach 1 itself. The draw is made either way.
    static bool IsChance(float chance);
    // Each item with a positive weight chosen in proportion to it; the default of the
    // item type when none has one. The weight function is asked up to twice per item.
    template <typename Range, typename Weight>
    requires RandomDetail::WeightOf<Weight, Range>
    static auto RandomItem(const Range& list, Weight&& getWeight) {
        float total = 0.0f;
        for (const auto& item : list) {
            const float weight = getWeight(item);
            if (weight > 0.0f) total += weight;
        }
        return PickRandomItemByWeight(list, getWeight, DrawRange(0.0f, total));
    }

    // --- Seeded ---

    // |seed mod 100003621| / 100003621 in single precision: 0 to 0.99999994.
    static float RandomValueBySeed(int32_t seed);
    static bool IsChance(float chance, int32_t seed) { return RandomValueBySeed(seed) < chance; }
    // (max - min) * value + min in single precision, truncated toward zero (saturating).
    static int32_t RangeBySeed(int32_t min, int32_t max, int32_t seed);
    static float RangeBySeed(float min, float max, int32_t seed);

    // The item at |seed| mod count (the int32 minimum's magnitude taken as 2^31).
    // ArgumentOutOfRangeException on an empty list.
    template <typename List>
    static decltype(auto) RandomItem(const List& list, int32_t seed) {
        const auto count = static_cast<uint32_t>(list.size());
        if (count == 0) ThrowIndexError();
        const uint32_t magnitude = seed < 0 ? 0u - static_cast<uint32_t>(seed) : static_cast<uint32_t>(seed);
        return list[magnitude % count];
    }

    // The first item at which the running total of positive weights reaches
    // `randomWeight`; the default of the item type when it never does.
    template <typename Range, typename Weight>
    requires RandomDetail::WeightOf<Weight, Range>
    static auto PickRandomItemByWeight(const Range& list, Weight&& getWeight, float randomWeight) {
        using T = RandomDetail::Item<Range>;
        float total = 0.0f;
        for (const auto& item : list) {
            const float weight = getWeight(item);
            if (!(weight > 0.0f)) continue;
            total += weight;
            if (randomWeight <= total) return T(item);
        }
        return T{};
    }

    // A weighted pick whose draw comes from the seed advanced by each positive weight in
    // order, so it depends on the seed, the weights and their order.
    template <typename Range, typename Weight>
    requires RandomDetail::WeightOf<Weight, Range>
    static auto RandomItem(const Range& list, int32_t seed, Weight&& getWeight) {
        float total = 0.0f;
        for (const auto& item : list) {
            const float weight = getWeight(item);
            if (!(weight > 0.0f)) continue;
            total += weight;
            seed = CommonUtils::MergeHashcode(seed, weight);
        }
        return PickRandomItemByWeight(list, getWeight, RangeBySeed(0.0f, total, seed));
    }

    // Seeded in-place orders of the whole list, of the items from `startIndex` on, or of
    // `count` items from `startIndex`. Each position from the last down to the second
    // swaps with a seeded position at or below it. A range outside the list raises
    // ArgumentOutOfRangeException at the first access outside it.
    template <typename List>
    static void ShuffleBySeed(List& list, int32_t seed) {
        ShuffleBySeed(list, 0, Detail::ClampCount(list.size()), seed);
    }
    template <typename List>
    static void ShuffleBySeed(List& list, int32_t startIndex, int32_t seed) {
        // count - startIndex in wrapping 32-bit arithmetic, as every count here is.
        const uint32_t rest =
            static_cast<uint32_t>(Detail::ClampCount(list.size())) - static_cast<uint32_t>(startIndex);
        ShuffleBySeed(list, startIndex, static_cast<int32_t>(rest), seed);
    }
    template <typename List>
    static void ShuffleBySeed(List& list, int32_t startIndex, int32_t count, int32_t seed) {
        if (count < 2) return;
        int64_t end = static_cast<int64_t>(startIndex) + count;
        for (int32_t i = 1; i < count; ++i) {
            seed = CommonUtils::MergeHashcode(seed, i);
            const int32_t j = RangeBySeed(startIndex, static_cast<int32_t>(end), seed);
            --end;
            if (j != end) {
                using std::swap;
                swap(At(list, j), At(list, end));
            }
        }
    }

private:
    [[noreturn]] static void ThrowIndexError();
    static float DrawRange(float min, float max);

    template <typename List>
    static auto& At(List& list, int64_t index) {
        if (index < 0 || index >= static_cast<int64_t>(list.size())) ThrowIndexError();
        return list[static_cast<size_t>(index)];
    }
};

}  // namespace Corvel::Utils
