/*
 * Brings a node into view by giving SetPanelFocus the negated local position of that node, since
 * content has to move opposite to the item it should show. The list variant finds the node through
 * a bound item, ScrollFocusObject uses its own, and GUIViewMapScroll takes a ready offset from its
 * caller. The other types only follow or measure: one copies the map's position scaled, one gives
 * a node's distance relative to maxDistance.
 */
#include "widgets/scroll/scroll_focus_components.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/i_selection_group.h"
#include "widgets/scroll/widget_utils.h"

namespace Corvel::Widgets {

void ScrollFocusOnListItem::Awake() {
    // Only references left unset are searched for, so those already assigned win.
    if (!_scrollView) _scrollView = Engine::Ref<Engine::WidgetScrollView>(GetComponent<Engine::WidgetScrollView>());
    if (!_list) _list = Engine::Ref<Forms::Lists::GUIList>(GetComponentInChildren<Forms::Lists::GUIList>(true));
    Delegates::PropertyDelegateUtils::CheckInitialization<Engine::Any>(selectedItemProperty, false);
}

bool ScrollFocusOnListItem::useBorders() const {
    const Engine::WidgetScrollView* view = _scrollView.get();
    return view != nullptr && view->restrictWithinPanel();
}

void ScrollFocusOnListItem::SetFocusOnSelectedListItem(bool immediate) {
    Engine::WidgetScrollView* view = _scrollView.get();
    const Forms::Lists::GUIList* list = _list.get();
    if (view == nullptr || list == nullptr) return;
    const Engine::Any item =
        Delegates::PropertyDelegateUtils::GetOrDefault<Engine::Any>(selectedItemProperty, Engine::Any());
    if (item.IsNull()) return;
    const auto forms = list->currentListItems();
    const auto items = list->currentElements();
    for (int32_t i = 0; i < forms.size(); ++i) {
        // The first match with a live form decides; later duplicates of the item are ignored.
        if (!Forms::Lists::ISelectionGroup::SameItem(items[i], item)) continue;
        const Forms::Lists::GUIListItemForm* form = forms[i].get();
        if (form == nullptr) continue;
        // An item at local x 300 asks for an offset of -300.
        WidgetUtils::SetPanelFocus(*view, immediate, -form->transform().localPosition(), useBorders(), usePivot);
        return;
    }
}

}  // namespace Corvel::Widgets

namespace Corvel::Brolt {

bool ScrollFocusObject::useBorders() const {
    const Engine::WidgetScrollView* view = scrollView.get();
    return view != nullptr && view->restrictWithinPanel();
}

void ScrollFocusObject::SetFocusOnSelectedListItem(bool immediate) {
    Engine::WidgetScrollView* view = scrollView.get();
    if (view == nullptr) return;
    Widgets::WidgetUtils::SetPanelFocus(*view, immediate, -transform().localPosition(), useBorders(), usePivot);
}

float GUIViewMapScroll::x() const {
    const Engine::Transform* node = target.get();
    return node != nullptr ? node->localPosition().x : 0.0f;
}

float GUIViewMapScroll::y() const {
    const Engine::Transform* node = target.get();
    return node != nullptr ? node->localPosition().y : 0.0f;
}

void GUIViewMapScroll::SetFocus(const Engine::Vector3& offset, bool immediate) {
    const Engine::Transform* node = target.get();
    if (node == nullptr) return;
    if (auto* panel = node->sceneNode().GetComponentInParent<Engine::WidgetPanel>(true)) {
        // The offset is passed on as it is, so the caller has to supply the sign.
        Widgets::WidgetUtils::SetPanelFocus(*panel, immediate, offset, false);
    }
}

void GUIViewMapScrollObject::Update() {
    const GUIViewMapScroll* map = scroll.get();
    if (map == nullptr) return;
    // With zoomFactor 0.5 and the map at (200, -40), this node goes to (100, -20); its z is reset
    // to 0 every frame.
    transform().set_localPosition(Engine::Vector3(map->x() * zoomFactor, map->y() * zoomFactor, 0.0f));
}

void ScrollViewItemFocus::Start() {
    _transform = Engine::Ref<Engine::Transform>(&transform());
    _scrollRoot =
        Engine::Ref<Engine::WidgetScrollView>(sceneNode().GetComponentInParent<Engine::WidgetScrollView>(true));
    const Engine::WidgetScrollView* view = _scrollRoot.get();
    _root = Engine::Ref<Engine::Transform>(view != nullptr ? &view->transform() : &transform());
    // Without a view the node is its own root: its position in its own space is zero and the
    // factor 0 drops the root's position, so currentDistance gives 0.
    _rootScale = view != nullptr ? -1.0f : 0.0f;
    _started = true;
}

Engine::Vector3 ScrollViewItemFocus::localPosition() const {
    const Engine::Transform* root = _root.get();
    const Engine::Transform* own = _transform.get();
    // Until Start has run the root is not chosen yet, and the zero vector stands for no position.
    if (!_started || root == nullptr || own == nullptr) return {};
    return root->InverseTransformPoint(own->position());
}

float ScrollViewItemFocus::currentDistance() const {
    const Engine::Transform* root = _root.get();
    // Written as a negation so that a NaN maxDistance is turned away along with zero and negative
    // ones.
    if (!_started || root == nullptr || !(maxDistance > 0.0f)) return 0.0f;
    // With a view the factor -1 turns the subtraction into a sum: a point at x 100 and a root at
    // local x 50 give 150, which for a maxDistance of 300 is 0.5. The result is not clamped and
    // passes 1 beyond maxDistance.
    return (localPosition() - root->localPosition() * _rootScale).magnitude() / maxDistance;
}

}  // namespace Corvel::Brolt
