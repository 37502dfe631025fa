/*
 * Each frame ScrollFocus first picks a target and then, unless a drag is on, moves the view one
 * step towards it. ScrollFocusListSelection sits on top: a selection change becomes a code target,
 * and a changed focus target becomes a Select. Its _currentTransform holds the last target handled
 * in either direction, which keeps the two from answering each other in a loop. ScrollReset and
 * ScrollCenterTest work on a scroll view directly, without a focus target.
 */
#include "widgets/scroll/scroll_focus.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/i_selection_group.h"
#include "utility/values/vector2_utils.h"
#include "widgets/scroll/scroll_utils.h"

namespace Corvel::Widgets::Scroll {

using Engine::Vector2;

// The limit is inclusive and ignores the sign: with the default step of 1, both 1 and -1 count as
// the end, 1.5 does not.
bool ScrollFocus::IsScrollEnd(float difference) const { return std::abs(difference) <= _endStepSize; }

bool ScrollFocus::UpdateFocusTarget() {
    Engine::Transform* next = _customFocusTarget.get();
    if (next == nullptr) next = ScrollUtils::GetClosestContentItem(_scrollView.get(), _contentRoot.get());
    // A destroyed target reads as null here, so when nothing replaces it no change is raised.
    if (next == _focusTarget.get()) return true;
    _focusTarget = Engine::Ref<Engine::Transform>(next);
    // Taken before the event and tested after it; once it reads null, no member may be touched.
    const Engine::Ref<ScrollFocus> alive(this);
    onFocusTargetChanged.Invoke();
    return alive.get() != nullptr;
}

void ScrollFocus::UpdateFocusPosition(Engine::Transform& target, bool immediate) {
    Engine::WidgetScrollView* view = _scrollView.get();
    if (view == nullptr) return;
    Vector2 goal = ScrollUtils::CalculateScrollFocusPosition(*view, target);
    const Vector2 current = ScrollUtils::GetScrollPosition(*view);
    // Near the end the goal is left whole, so the view lands exactly on it: with a step of 1,
    // going from 99.4 to 100 takes the last 0.6 at once, while from 90 it eases.
    if (immediate || IsScrollEnd(current - goal)) {
        // Reached: a code target is released, and the nearest child leads again.
        _customFocusTarget = {};
    } else {
        goal = ScrollUtils::LerpScrollPosition(current, goal, _autoFocusSpeed, Engine::Time::unscaledDeltaTime());
    }
    // By now goal is this frame's step; a view at rest is not written to again.
    if (Utils::Vector2Utils::Approximately(goal, current)) return;
    ScrollUtils::StopSpringOn(*view, goal);
    if (Engine::WidgetPanel* panel = view->panel()) ScrollUtils::SetScrollPosition(*panel, goal);
}

void ScrollFocus::SetFocusTarget(Engine::Transform* target, bool immediate) {
    _customFocusTarget = Engine::Ref<Engine::Transform>(target);
    // The code target must be stored before this call, which reads it to choose the new focus
    // target.
    if (!UpdateFocusTarget()) return;
    if (immediate && target != nullptr) {
        // Read again from the field, because a handler of the change event may have destroyed the
        // target or set another.
        if (Engine::Transform* live = _customFocusTarget.get()) UpdateFocusPosition(*live, true);
    }
}

void ScrollFocus::ClearFocusTarget() {
    _customFocusTarget = {};
    UpdateFocusTarget();
}

void ScrollFocus::Update() {
    const Engine::WidgetScrollView* view = _scrollView.get();
    if (view == nullptr) return;
    _isScrolling = view->isDragging();
    // Dropped before the target is picked, so the nearest child leads from the first frame of a
    // drag. The target keeps following during the drag; only the easing waits.
    if (_isScrolling) _customFocusTarget = {};
    if (!UpdateFocusTarget()) return;
    if (_isScrolling) return;
    if (Engine::Transform* target = _focusTarget.get()) UpdateFocusPosition(*target, false);
}

// --- ScrollFocusListSelection ---

void ScrollFocusListSelection::OnEnable() {
    _scrollFocus = Engine::Ref<ScrollFocus>(GetComponent<ScrollFocus>());
    if (Forms::Binding::GUIListSelection* selection = _selection.get()) {
        selection->selectionChanged().Add(this, &ScrollFocusListSelection::OnSelectionChanged);
        // _selection can be reassigned while this is enabled, so OnDisable must unsubscribe from
        // the one remembered here.
        subscribed_ = _selection;
    }
}

void ScrollFocusListSelection::OnDisable() {
    if (Forms::Binding::GUIListSelection* selection = subscribed_.get()) {
        selection->selectionChanged().Remove(this, &ScrollFocusListSelection::OnSelectionChanged);
    }
    subscribed_ = {};
}

Engine::Any ScrollFocusListSelection::SelectedItem() const {
    const Forms::Binding::GUIListSelection* selection = _selection.get();
    return selection != nullptr ? selection->selectedItem() : Engine::Any();
}

Engine::Any ScrollFocusListSelection::GetItemFromTransform(const Engine::Transform& node) {
    const auto* form = node.sceneNode().GetComponent<Forms::Lists::GUIListItemForm>();
    return form != nullptr ? form->item() : Engine::Any();
}

Engine::Transform* ScrollFocusListSelection::FindTargetForItem(const Engine::Any& item) const {
    const Forms::Binding::GUIListSelection* selection = _selection.get();
    if (selection == nullptr) return nullptr;
    for (const auto& held : selection->GetLists()) {
        const Forms::Lists::GUIList* list = held.get();
        if (list == nullptr) continue;
        const auto forms = list->currentListItems();
        const auto items = list->currentElements();
        for (int32_t i = 0; i < forms.size(); ++i) {
            // The two lists run in parallel: items[i] belongs to forms[i]. A match whose form is
            // gone is passed over and the search goes on.
            if (!Forms::Lists::ISelectionGroup::SameItem(items[i], item)) continue;
            if (Forms::Lists::GUIListItemForm* form = forms[i].get()) return &form->transform();
        }
    }
    return nullptr;
}

void ScrollFocusListSelection::SetFocusOnSelectedItem(const Engine::Any& item, bool immediate) {
    Engine::Transform* target = FindTargetForItem(item);
    // A null item without a form goes on and clears the code target, giving the lead back to the
    // nearest child. A real item without a form leaves the focus as it was.
    if (!item.IsNull() && target == nullptr) {
        Engine::Log::Warning("No content for item \"" + item.ToString() + "\"", Engine::Ref<Engine::Object>(this));
        return;
    }
    // Recorded before the focus moves, so Update finds this target already known and does not
    // select its item again.
    _currentTransform = Engine::Ref<Engine::Transform>(target);
    if (ScrollFocus* focus = _scrollFocus.get()) focus->SetFocusTarget(target, immediate);
}

void ScrollFocusListSelection::Update() {
    Forms::Binding::GUIListSelection* selection = _selection.get();
    const ScrollFocus* focus = _scrollFocus.get();
    if (selection == nullptr || focus == nullptr) return;
    // _currentTransform stays untouched here, so the item the drag ends on is still seen as new
    // afterwards.
    if (!_updateFocusItemOnScroll && focus->isScrolling()) return;
    Engine::Transform* target = focus->focusTarget().get();
    if (target == _currentTransform.get()) return;
    // Recorded before the checks below, so a target without an item is not looked up every frame.
    _currentTransform = Engine::Ref<Engine::Transform>(target);
    if (target == nullptr) return;
    const Engine::Any item = GetItemFromTransform(*target);
    if (item.IsNull()) return;
    selection->Select(selection->FindEntry(item));
}

// --- ScrollReset, ScrollCenterTest ---

void ScrollReset::OnEnable() {
    if (!_scrollView) _scrollView = Engine::Ref<Engine::WidgetScrollView>(GetComponent<Engine::WidgetScrollView>());
}

void ScrollReset::ResetScrollImmediate() {
    Engine::WidgetScrollView* view = _scrollView.get();
    if (view == nullptr) return;
    ScrollUtils::StopSpringOn(*view, Vector2());
    if (Engine::WidgetPanel* panel = view->panel()) ScrollUtils::SetScrollPosition(*panel, Vector2());
}

void ScrollCenterTest::Update() {
    const Engine::WidgetScrollView* view = _scrollView.get();
    if (view == nullptr) return;
    const Engine::WidgetPanel* panel = view->panel();
    if (panel == nullptr) return;
    _basePosition = panel->transform().position();
    _offset = ScrollUtils::GetScrollPosition(*panel);
    _offsetPosition = view->transform().TransformPoint(Engine::Vector3(_offset.x, _offset.y, 0.0f));
    _totalPosition = (_basePosition + _offsetPosition) * 0.5f;
}

}  // namespace Corvel::Widgets::Scroll
