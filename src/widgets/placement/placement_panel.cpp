/*
 * Collects placement elements in priority order and runs them, either directly or once at the end
 * of the frame. Awake gathers the elements; OnEnable marks the panel and adds it to the static
 * list that UpdateAll walks. MarkAsChanged schedules OnEndOfFrame, which runs UpdatePlacement if
 * the mark still stands. _markedAsChanged folds repeated requests into one, and _running lets a
 * nested-panel element see that a panel is already in a run. Elements can change the scene while
 * they run, so handles are checked again before use.
 */
#include "widgets/placement/placement_panel.h"

#include <algorithm>
#include <string>

#include "core/jobs/behaviour_utils.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "utility/collections/list_editing.h"
#include "utility/scene/transform_utils.h"

namespace Corvel {

void PlacementElement::SetPanel(PlacementPanel* panel) { _rootPanel = Engine::Ref<PlacementPanel>(panel); }

void PlacementElement::MarkAsChanged() {
    // Before a panel has collected this element there is nobody to notify, and the request is
    // dropped.
    if (PlacementPanel* panel = _rootPanel.get()) panel->MarkAsChanged();
}

namespace {

// The first panel on the node or below it, depth first, disabled and inactive ones included.
PlacementPanel* FirstPanelAtOrBelow(const Engine::Transform& transform) {
    if (auto* panel = transform.sceneNode().GetComponent<PlacementPanel>()) return panel;
    const int32_t count = transform.childCount();
    for (int32_t i = 0; i < count; ++i) {
        if (PlacementPanel* found = FirstPanelAtOrBelow(transform.GetChild(i))) return found;
    }
    return nullptr;
}

}  // namespace

void PlacementChildPanel::FindComponents() { _child = Engine::Ref<PlacementPanel>(FirstPanelAtOrBelow(transform())); }

void PlacementChildPanel::UpdatePlacement() {
    if (dynamicChild) FindComponents();
    PlacementPanel* child = _child.get();
    if (child == nullptr) return;
    // A panel found on the collecting panel's own node (or any panel already running) would
    // run itself from inside its own run, without end.
    if (child->running()) {
        if (!_warnedRecursion) {
            _warnedRecursion = true;
            Engine::Log::Warning(
                "Placement panel " + Utils::TransformUtils::GetPath(child->transform()) + " runs itself",
                Engine::Ref<Engine::Object>(this));
        }
        return;
    }
    // Runs the nested panel at once instead of marking it, so elements later in the outer panel
    // measure a finished layout.
    child->UpdatePlacement();
}

void PlacementPanel::Awake() {
    if (editor && Engine::Application::isPlaying()) {
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(this));
        return;
    }
    FindComponents();
}

namespace {

void CollectElements(PlacementPanel& panel, const Engine::Transform& transform, bool runtimeOnly,
                     std::vector<Engine::Ref<PlacementElement>>& list, std::vector<PlacementElement*>& scratch) {
    const Engine::SceneNode& node = transform.sceneNode();
    // Another panel ends the descent, and the elements on its own node belong to it as well. A
    // PlacementChildPanel for it therefore has to sit on a node above.
    if (auto* other = node.GetComponent<PlacementPanel>(); other != nullptr && other != &panel) return;
    // One buffer serves the whole recursion: a node is finished with it before its children clear
    // it.
    scratch.clear();
    node.GetComponents(scratch);
    for (PlacementElement* element : scratch) {
        if (runtimeOnly && element->editor) continue;
        const int32_t priority = element->priority;
        // The test accepts entries of equal or lower priority: a new element of priority 5 goes
        // behind a 0 or another 5, but not behind a 7. Equal priorities thus keep the order in
        // which the nodes are walked.
        Utils::ListEditing::InsertAfter(list, Engine::Ref<PlacementElement>(element),
                                        [priority](const Engine::Ref<PlacementElement>& x) {
                                            const PlacementElement* live = x.get();
                                            return live == nullptr || priority >= live->priority;
                                        });
    }
    const int32_t count = transform.childCount();
    for (int32_t i = 0; i < count; ++i) CollectElements(panel, transform.GetChild(i), runtimeOnly, list, scratch);
}

}  // namespace

void PlacementPanel::FindComponents() {
    _elements.clear();
    std::vector<PlacementElement*> scratch;
    // Elements meant for editing are left out only while the application is playing.
    CollectElements(*this, transform(), Engine::Application::isPlaying(), _elements, scratch);
    // Collecting may run scene code; walk a copy of the handles.
    const std::vector<Engine::Ref<PlacementElement>> found = _elements;
    for (const Engine::Ref<PlacementElement>& ref : found) {
        if (PlacementElement* element = ref.get()) {
            // Set first, so that an element can already reach its panel from its own
            // FindComponents.
            element->SetPanel(this);
            element->FindComponents();
        }
    }
}

void PlacementPanel::MarkAsChanged() {
    // A request on an inactive node is dropped, not kept; OnEnable makes a new one when the panel
    // returns.
    if (_markedAsChanged || !sceneNode().activeInHierarchy()) return;
    _markedAsChanged = true;
    _wait =
        Utils::BehaviourUtils::WaitForEndOfFrame(*this, Engine::Delegate<void()>(this, &PlacementPanel::OnEndOfFrame));
}

void PlacementPanel::OnEndOfFrame() {
    // A direct run or OnDisable may have cleared the mark since the wait began; the callback then
    // has nothing to do.
    if (_markedAsChanged) UpdatePlacement();
}

void PlacementPanel::UpdatePlacement() {
    const Engine::Ref<PlacementPanel> self(this);
    // Restoring the earlier value, not false, keeps the flag up for an outer run if the panel is
    // entered twice.
    const bool wasRunning = _running;
    _running = true;
    // By index: an element may make the panel collect again; a destroyed element is skipped,
    // and a run that destroys the panel ends there.
    for (size_t i = 0; i < _elements.size(); ++i) {
        PlacementElement* element = _elements[i].get();
        if (element == nullptr) continue;
        element->UpdatePlacement();
        // Once the panel is gone no member may be touched, not even _running.
        if (!self) return;
    }
    _running = wasRunning;
    // Cleared after the loop, so marks made by the elements during this run do not bring another
    // one. Handlers of `updated` run after the clearing and can ask for a new run.
    _markedAsChanged = false;
    updated.Invoke();
}

bool PlacementPanel::IsParent(const Engine::SceneNode& node) const {
    for (const Engine::Transform* at = &node.transform(); at != nullptr; at = at->parent()) {
        if (const auto* panel = at->sceneNode().GetComponent<PlacementPanel>()) return panel == this;
    }
    return false;
}

void PlacementPanel::OnEnable() {
    MarkAsChanged();
    _panels.emplace_back(this);
}

void PlacementPanel::OnDisable() {
    // Cancels a pending run by making OnEndOfFrame do nothing.
    _markedAsChanged = false;
    const auto found = std::find_if(_panels.begin(), _panels.end(),
                                    [this](const Engine::Ref<PlacementPanel>& p) { return p.get() == this; });
    if (found != _panels.end()) _panels.erase(found);
}

void PlacementPanel::UpdateAll(bool immediate) {
    // A run may enable or disable panels: walk a snapshot, skipping those gone since.
    const std::vector<Engine::Ref<PlacementPanel>> snapshot = _panels;
    for (const Engine::Ref<PlacementPanel>& ref : snapshot) {
        PlacementPanel* panel = ref.get();
        if (panel == nullptr || !panel->isActiveAndEnabled()) continue;
        if (immediate) {
            panel->UpdatePlacement();
        } else {
            panel->MarkAsChanged();
        }
    }
}

void PlacementPanel::ResetState() { _panels.clear(); }

}  // namespace Corvel
