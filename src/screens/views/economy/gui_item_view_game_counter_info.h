#pragma once

#include <cstdint>
#include <string>

#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class CountPrint;

// A counter item with the player's count of it. The counter and its count printer are taken
// when the item is set; while enabled the view redraws when its own counter changes.
class GUIItemViewGameCounterInfo : public GUIDBItemView {
public:
    // None for an empty view or an item of another kind.
    Engine::Ref<GameCounterInfo> counterInfo() const;
    Engine::Ref<GameCounter> counter() const { return _counter; }
    // 0 without a counter.
    int32_t count() const;
    // The count through the count printer on the counter's node, else the plain decimal text.
    std::string countTitle() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
    void OnClear() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCounterChanged(Engine::Ref<GameCounterInfo> info);

    Engine::Ref<GameCounter> _counter;
    Engine::Ref<CountPrint> _countPrint;
};

}  // namespace Corvel::Brolt
