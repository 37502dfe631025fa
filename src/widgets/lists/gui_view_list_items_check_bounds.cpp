/*
 * Compares the target point of each list item with two frame widgets and hands the result to the
 * item's view. The tracked views are collected on enable and at list changes; each update then
 * converts frames and targets into this node's local space, writes the findings into the view and
 * refreshes it. A refresh can run outside code that alters the list or removes objects, so the
 * loop checks its own state again after each one.
 */
#include "widgets/lists/gui_view_list_items_check_bounds.h"

#include "engine/core/scene_node.h"
#include "engine/widgets/widget.h"

namespace Corvel::Widgets {

using Engine::Vector3;

void GUIItemViewListItemCheckBounds::OnRefresh() {
    // The base refresh may end this object's life; the reference then tests empty and no member is
    // touched afterwards.
    const Engine::Ref<GUIItemViewListItemCheckBounds> self(this);
    GUIItemView::OnRefresh();
    if (self) OnDataChanged();
}

Engine::Bounds GUIViewListItemsCheckBounds::CalculateWidgetBounds(const Engine::Transform& relativeTo,
                                                                  const Engine::Widget& widget) {
    const Engine::Transform& node = widget.transform();
    const Vector3 own = node.lossyScale();
    const Vector3 base = relativeTo.lossyScale();
    // A widget 100 wide on a node of world scale 2, seen from a node of scale 4, measures 50.
    auto ratio = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    const Vector3 size(ratio(own.x, base.x) * static_cast<float>(widget.width()),
                       ratio(own.y, base.y) * static_cast<float>(widget.height()), 0.0f);
    return Engine::Bounds(relativeTo.InverseTransformPoint(node.position()), size);
}

void GUIViewListItemsCheckBounds::Awake() {
    _transform = Engine::Ref<Engine::Transform>(&transform());
    _list = Engine::Ref<Forms::Lists::GUIList>(GetComponent<Forms::Lists::GUIList>());
}

void GUIViewListItemsCheckBounds::OnEnable() {
    if (Forms::Lists::GUIList* list = _list.get()) {
        list->listChanged.Add(this, &GUIViewListItemsCheckBounds::FindListItems);
        subscribed_ = _list;
    }
    // Collects at once, because changes made while the handler was not subscribed went unnoticed.
    FindListItems();
}

void GUIViewListItemsCheckBounds::OnDisable() {
    if (Forms::Lists::GUIList* list = subscribed_.get()) {
        list->listChanged.Remove(this, &GUIViewListItemsCheckBounds::FindListItems);
    }
    subscribed_ = {};
}

void GUIViewListItemsCheckBounds::FindListItems() {
    _items.clear();
    const Forms::Lists::GUIList* list = _list.get();
    if (list == nullptr) return;
    const auto forms = list->currentListItems();
    for (int32_t i = 0; i < forms.size(); ++i) {
        const Forms::Lists::GUIListItemForm* form = forms[i].get();
        if (form == nullptr) continue;
        // One view is taken per form, so _items can be shorter than the list and its indices need
        // not match the list's.
        if (auto* view = form->sceneNode().GetComponentInChildren<GUIItemViewListItemCheckBounds>(true)) {
            _items.emplace_back(view);
        }
    }
}

void GUIViewListItemsCheckBounds::Update() {
    if (!showed()) return;
    const Engine::Transform* own = _transform.get();
    const Engine::Widget* innerFrame = innerWidget.get();
    const Engine::Widget* outerFrame = outerWidget.get();
    // Without both frames nothing is computed or refreshed, and the items keep their last values.
    if (own == nullptr || innerFrame == nullptr || outerFrame == nullptr) return;
    const Engine::Bounds inner = CalculateWidgetBounds(*own, *innerFrame);
    const Engine::Bounds outer = CalculateWidgetBounds(*own, *outerFrame);
    const Engine::Ref<GUIViewListItemsCheckBounds> self(this);
    // By index: a refresh may change the list of items (through a list change).
    for (size_t i = 0; i < _items.size(); ++i) {
        GUIItemViewListItemCheckBounds* item = _items[i].get();
        if (item == nullptr) continue;
        const Engine::Transform* target = item->target_.get();
        if (target == nullptr) continue;
        const Vector3 p = own->InverseTransformPoint(target->position());
        // The results are all written before Refresh, so receivers notified by it see one
        // consistent set.
        item->targetLocalPosition_ = p;
        item->inInnerBounds_ = inner.Contains(p);
        item->inOuterBounds_ = outer.Contains(p);
        item->innerClosestPosition_ = inner.ClosestPoint(p);
        item->outerClosestPosition_ = outer.ClosestPoint(p);
        const Vector3 away = p - item->innerClosestPosition_;
        // For an inner frame reaching x 50 and a target at x 80, the closest point is 50 and the
        // direction (1, 0, 0). A target inside is its own closest point; the length test then
        // gives a zero direction instead of normalizing a vector of almost no length.
        item->direction_ = away.magnitude() > 1e-5f ? away.normalized() : Vector3();
        item->Refresh();
        // own is a raw pointer reused by the next pass, so the loop ends once this view or its
        // transform is gone.
        if (!self || _transform.get() == nullptr) return;
    }
}

}  // namespace Corvel::Widgets
