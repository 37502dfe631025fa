/*
 * Shows a counter's current count and redraws when it changes. OnUpdateItem looks the counter up
 * by the item and caches it with the printer on its node, while the count is read from the counter
 * at each call. Between OnEnable and OnDisable the view listens to GameCounter::counterChanged.
 */
#include "screens/views/economy/gui_item_view_game_counter_info.h"

#include "app/game/count_print.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<GameCounterInfo> GUIItemViewGameCounterInfo::counterInfo() const {
    Engine::Ref<GameCounterInfo> info;
    // Data hands items as handles of any kind; another kind reads as none.
    if (item().TryGet(info)) return info;
    return {};
}

int32_t GUIItemViewGameCounterInfo::count() const { return _counter ? _counter->count() : 0; }

std::string GUIItemViewGameCounterInfo::countTitle() const {
    const int32_t value = count();
    CountPrint* printer = _countPrint.get();
    return printer != nullptr ? printer->Print(value) : std::to_string(value);
}

void GUIItemViewGameCounterInfo::OnUpdateItem() {
    _counter = GameCountersUtils::GetCounter(counterInfo().get());
    // Replaced even when no counter is found, so a title is not printed through the previous
    // item's printer.
    _countPrint = _counter ? Engine::Ref<CountPrint>(_counter->sceneNode().GetComponent<CountPrint>())
                           : Engine::Ref<CountPrint>();
}

void GUIItemViewGameCounterInfo::OnClear() {
    _counter = {};
    _countPrint = {};
}

void GUIItemViewGameCounterInfo::OnEnable() {
    GUIDBItemView::OnEnable();
    // Subscribed after the base enables and removed before it disables. The two calls must stay
    // paired, or the event would keep a view that no longer listens.
    GameCounter::counterChanged.Add(this, &GUIItemViewGameCounterInfo::OnCounterChanged);
}

void GUIItemViewGameCounterInfo::OnDisable() {
    GameCounter::counterChanged.Remove(this, &GUIItemViewGameCounterInfo::OnCounterChanged);
    GUIDBItemView::OnDisable();
}

void GUIItemViewGameCounterInfo::OnCounterChanged(Engine::Ref<GameCounterInfo> info) {
    // The event carries the changed counter's info, so other counters are filtered out here. The
    // null test matters: an empty view's counterInfo() is null as well, and two nulls would
    // compare equal.
    if (!info || info.get() != counterInfo().get()) return;
    MarkAsChanged();
}

void GUIItemViewGameCounterInfo::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewGameCounterInfo;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIItemViewGameCounterInfo")
        .Base<GUIDBItemView>()
        .Property("counterInfo", &View::counterInfo)
        .Property("counter", &View::counter)
        .Property("count", &View::count)
        .Property("countTitle", &View::countTitle);
}

}  // namespace Corvel::Brolt
