#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Corvel::Utils::Detail {

// An unstable in-place sort (quicksort with a median-of-three pivot, heapsort past a depth
// limit, insertion sort for short runs) that stays within its range whatever `less`
// answers, and moves items only by swapping. So a comparison that is inconsistent, or
// throws, can leave the items in any order but never reads or writes outside the range
// and never loses an item; std::sort promises neither.
class IntrospectiveSort {
public:
    template <typename It, typename Less>
    static void Sort(It first, It last, Less& less) {
        const auto n = last - first;
        if (n < 2) return;
        int depth = 0;
        for (auto k = n; k > 1; k >>= 1) depth += 2;
        Quick(first, last, less, depth);
    }

private:
    static constexpr std::ptrdiff_t kShortRun = 16;

    template <typename It, typename Less>
    static void Quick(It first, It last, Less& less, int depth) {
        while (last - first > kShortRun) {
            if (depth-- == 0) {
                Heap(first, last, less);
                return;
            }
            const It pivot = Partition(first, last, less);
            // Recurse into the smaller side, loop on the larger: the stack stays logarithmic.
            if (pivot - first < last - pivot) {
                Quick(first, pivot, less, depth);
                first = pivot + 1;
            } else {
                Quick(pivot + 1, last, less, depth);
                last = pivot;
            }
        }
        Insertion(first, last, less);
    }

    // Puts the median of the first, middle and last items at `first` as the pivot, then
    // splits the rest around it; returns where the pivot ends. Every scan is bounded by
    // the other one, so no answer of `less` takes it past the range.
    template <typename It, typename Less>
    static It Partition(It first, It last, Less& less) {
        const It mid = first + (last - first) / 2;
        const It back = last - 1;
        if (less(*mid, *first)) std::iter_swap(mid, first);
        if (less(*back, *mid)) {
            std::iter_swap(back, mid);
            if (less(*mid, *first)) std::iter_swap(mid, first);
        }
        std::iter_swap(first, mid);
        It i = first + 1;
        It j = back;
        while (true) {
            while (i <= j && less(*i, *first)) ++i;
            while (i <= j && less(*first, *j)) --j;
            if (i >= j) break;
            std::iter_swap(i, j);
            ++i;
            --j;
        }
        std::iter_swap(first, j);
        return j;
    }

    template <typename It, typename Less>
    static void Insertion(It first, It last, Less& less) {
        if (last - first < 2) return;
        for (It i = first + 1; i != last; ++i) {
            for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
        }
    }

    template <typename It, typename Less>
    static void Heap(It first, It last, Less& less) {
        const auto n = last - first;
        for (auto start = n / 2; start-- > 0;) SiftDown(first, start, n, less);
        for (auto end = n - 1; end > 0; --end) {
            std::iter_swap(first, first + end);
            SiftDown(first, decltype(n){0}, end, less);
        }
    }

    template <typename It, typename Less, typename D>
    static void SiftDown(It first, D root, D size, Less& less) {
        while (true) {
            D child = 2 * root + 1;
            if (child >= size) return;
            if (child + 1 < size && less(*(first + child), *(first + child + 1))) ++child;
            if (!less(*(first + root), *(first + child))) return;
            std::iter_swap(first + root, first + child);
            root = child;
        }
    }
};

}  // namespace Corvel::Utils::Detail
