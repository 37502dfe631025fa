/*
 * Wraps a grid list around its scrolled window by moving item nodes whole list extents at a time.
 * A list change measures the forms and records each one's place and scroll fraction; LateUpdate
 * then shifts the nodes by the rounded difference between the window's fraction and theirs. The
 * box centre, the list size and the recorded fractions belong together, which is why OnListChanged
 * refreshes them in one pass. Enabling only subscribes, so until OnListChanged has run there is
 * nothing to move.
 */
#include "widgets/lists/gui_list_loop_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/math/mathf.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"

namespace Corvel::Widgets {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// Gives 0 at the low edge of the extent and 1 at the high edge, and runs on beyond both: with
// centre 0 and size 400, offset -200 gives 0, 0 gives 0.5 and 300 gives 1.25. Two results that
// differ by 1 are one whole extent apart.
float AxisScroll(float offset, float center, float size) {
    if (size == 0.0f || !std::isfinite(size)) return 0.0f;
    return (offset - (center - size / 2.0f)) / size;
}

}  // namespace

Vector2 GUIListLoopScroll::GetScroll(const Vector2& offset, const Vector2& center, const Vector2& size) {
    return {AxisScroll(offset.x, center.x, size.x), AxisScroll(offset.y, center.y, size.y)};
}

// Fills only references that are still empty, so one already set is kept and one not found is
// looked for again at the next enable.
void GUIListLoopScroll::FindParts() {
    if (!_list) _list = Engine::Ref<GUIListGrid>(GetComponent<GUIListGrid>());
    if (!_panel) _panel = Engine::Ref<Engine::WidgetPanel>(sceneNode().GetComponentInParent<Engine::WidgetPanel>(true));
    if (!_scrollView) {
        _scrollView =
            Engine::Ref<Engine::WidgetScrollView>(sceneNode().GetComponentInParent<Engine::WidgetScrollView>(true));
    }
}

void GUIListLoopScroll::Awake() { FindParts(); }

void GUIListLoopScroll::OnEnable() {
    FindParts();
    if (GUIListGrid* list = _list.get()) {
        list->listChanged.Add(this, &GUIListLoopScroll::OnListChanged);
        // Kept apart from the public _list, so OnDisable removes the handler from the right list
        // even if _list has been pointed elsewhere since.
        subscribed_ = _list;
    }
}

void GUIListLoopScroll::OnDisable() {
    if (GUIListGrid* list = subscribed_.get()) list->listChanged.Remove(this, &GUIListLoopScroll::OnListChanged);
    subscribed_ = {};
}

Vector2 GUIListLoopScroll::GetListSize() const {
    const GUIListGrid* list = _list.get();
    if (list == nullptr) return {};
    const auto forms = list->currentListItems();
    bool any = false;
    Vector2 low;
    Vector2 high;
    for (int32_t i = 0; i < forms.size(); ++i) {
        const Forms::Lists::GUIListItemForm* form = forms[i].get();
        if (form == nullptr) continue;
        const Vector3& p = form->transform().localPosition();
        if (!any) {
            // The first form seeds both corners; starting from zero would stretch the span to the
            // origin.
            low = high = Vector2(p.x, p.y);
            any = true;
            continue;
        }
        low = Vector2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = Vector2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    if (!any) return {};
    // Positions span one cell less than the list covers: forms at x 0, 100 and 200 with cellWidth
    // 100 give 300, and a lone form gives one cell.
    return {high.x - low.x + list->cellWidth, high.y - low.y + list->cellHeight};
}

void GUIListLoopScroll::OnListChanged() {
    if (Engine::WidgetScrollView* view = _scrollView.get()) {
        // The content just changed: the box is worked out again.
        view->UpdateScrollBars(true);
        _bounds = view->bounds();
    }
    const GUIListGrid* list = _list.get();
    // An absent list counts as empty, so past the return below list is not null.
    const int32_t count = list != nullptr ? list->currentListItems().size() : 0;
    _elements.clear();
    if (count == 0) return;
    _listSize = GetListSize();
    const Vector2 center(_bounds.center.x, _bounds.center.y);
    const auto forms = list->currentListItems();
    for (int32_t i = 0; i < count; ++i) {
        const Engine::Ref<Forms::Lists::GUIListItemForm> form = forms[i];
        if (!form) continue;
        ElementData element;
        element.root = Engine::Ref<Engine::Transform>(&form->transform());
        element.startPosition = form->transform().localPosition();
        element.startScroll = GetScroll(Vector2(element.startPosition.x, element.startPosition.y), center, _listSize);
        _elements.push_back(element);
    }
}

void GUIListLoopScroll::LateUpdate() {
    if (_elements.empty()) return;
    const Engine::WidgetPanel* panel = _panel.get();
    if (panel == nullptr) return;
    // The centre cancels out in the differences below, but only while both sides use the same
    // _bounds and _listSize.
    _scroll = GetScroll(panel->clipOffset(), Vector2(_bounds.center.x, _bounds.center.y), _listSize);
    for (const ElementData& element : _elements) {
        Engine::Transform* root = element.root.get();
        if (root == nullptr) continue;
        // Mathf::Round takes halves to the even neighbour: an item exactly half an extent
        // away stays.
        const float nx = Engine::Mathf::Round(_scroll.x - element.startScroll.x);
        const float ny = Engine::Mathf::Round(_scroll.y - element.startScroll.y);
        // With size 400 and centre 0, an item recorded at x -150 has startScroll 0.125; at clip
        // offset 300 the scroll is 1.25, the difference 1.125 rounds to 1 and the item goes to x
        // 250. An axis of size 0 has both fractions at 0 and keeps its start value.
        root->set_localPosition(
            Vector3(element.startPosition.x + _listSize.x * nx, element.startPosition.y + _listSize.y * ny, 0.0f));
    }
}

void GUIListItemLoopScroll::OnEnable() {
    if (!_listItem)
        _listItem = Engine::Ref<Forms::Lists::GUIListItemForm>(GetComponent<Forms::Lists::GUIListItemForm>());
    if (Forms::Lists::GUIListItemForm* form = _listItem.get()) {
        form->reposition.Add(this, &GUIListItemLoopScroll::OnReposition);
        subscribed_ = _listItem;
    }
}

void GUIListItemLoopScroll::OnDisable() {
    if (Forms::Lists::GUIListItemForm* form = subscribed_.get()) {
        form->reposition.Remove(this, &GUIListItemLoopScroll::OnReposition);
    }
    subscribed_ = {};
}

void GUIListItemLoopScroll::OnReposition() {
    const Forms::Lists::GUIListItemForm* form = _listItem.get();
    if (form == nullptr) return;
    // When the list is not an Engine::Component or has no scroll view above it, the earlier
    // _bounds stay; the position and the flag are still recorded.
    if (const auto* list = dynamic_cast<const Engine::Component*>(form->list)) {
        if (auto* view = list->sceneNode().GetComponentInParent<Engine::WidgetScrollView>(true))
            _bounds = view->bounds();
    }
    _startPosition = transform().localPosition();
    _updated = true;
}

}  // namespace Corvel::Widgets
