/*
 * Passes each item write through the update or clear hook, then to bound receivers, then to
 * itemChanged, stopping early if the view is destroyed on the way.
 */
#include "forms/views/gui_item_view.h"

#include <limits>
#include <utility>

namespace Corvel {

void GUIItemView::SetItem(Engine::Any value) {
    _item = std::move(value);
    const Engine::Ref<GUIItemView> self(this);
    UpdateItem();
    if (self) itemChanged.Invoke();
}

void GUIItemView::UpdateItem() {
    // OnUpdateItem or OnClear may destroy this view, so the handle is tested before another member
    // is touched.
    const Engine::Ref<GUIItemView> self(this);
    if (!_item.IsNull()) {
        OnUpdateItem();
    } else {
        OnClear();
    }
    if (self) OnDataChanged();
}

void GUIItemView::OnRefresh() {
    if (!_item.IsNull()) OnUpdateItem();
}

std::optional<std::string> GUIDBItemView::itemName() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    // An empty view gives a null handle here; an item of another type has already thrown in
    // dbItem.
    if (!item) return std::nullopt;
    return item->name();
}

int32_t GUIItemViewTimeSpan::Total(int64_t ticksPerUnit) const {
    const int64_t total = _timeSpan.Ticks() / ticksPerUnit;
    // Clamped while still 64-bit, since narrowing first would wrap: 3,000,000,000 seconds returns
    // 2,147,483,647.
    if (total > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (total < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(total);
}

}  // namespace Corvel
