#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "engine/core/ref.h"

namespace Corvel::Brolt {

// The counts of a set of counter items at one moment, for the effects of what a command
// cost or gave. It belongs to its middleware: a command that starts while another runs
// replaces it.
class CounterSnapshot {
public:
    template <typename TItem>
    void Take(const std::vector<Engine::Ref<TItem>>& items) {
        counts_.clear();
        for (const Engine::Ref<TItem>& item : items) {
            // Without the counters module (a command before it runs) there is no count to take.
            if (item && GameCountersUtils::GetCounter(item.get()))
                counts_[item.get()] = GameCountersUtils::GetCount(item.get());
        }
    }
    // 0 for an item that was not counted.
    int32_t Before(const GameCounterInfo* item) const {
        auto found = counts_.find(item);
        return found == counts_.end() ? 0 : found->second;
    }

private:
    std::unordered_map<const GameCounterInfo*, int32_t> counts_;
};

}  // namespace Corvel::Brolt
