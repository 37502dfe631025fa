#include "forms/gui_form.h"

#include <algorithm>
#include <utility>

#include "engine/core/component.h"

namespace Corvel::Forms {

namespace {

const Engine::SceneNode* NodeOf(const IGUIView& view) {
    const auto* component = dynamic_cast<const Engine::Component*>(&view);
    return component != nullptr ? &component->sceneNode() : nullptr;
}

}  // namespace

std::vector<Engine::Ref<IGUIView>> BaseGUIForm::GetViews() {
    InitGroup(false);
    return views;
}

void BaseGUIForm::InitGroup(bool force) {
    if (inited && !dynamicGroup && !force) return;
    const std::vector<Engine::Ref<IGUIView>> previous = std::exchange(views, {});
    for (const Engine::Ref<IGUIView>& view : previous) {
        if (IGUIView* live = view.get()) live->set_parent({});
    }
    std::vector<IGUIView*> found;
    sceneNode().GetComponentsInChildren<IGUIView>(true, found);
    for (IGUIView* view : found) {
        if (IsParent(*view)) views.emplace_back(view);
    }
    // Stable, so views of equal priority keep their hierarchy order on every run.
    std::stable_sort(views.begin(), views.end(), [](const Engine::Ref<IGUIView>& a, const Engine::Ref<IGUIView>& b) {
        return a->priority() < b->priority();
    });
    const Engine::Ref<IGUIForm> self(this);
    for (const Engine::Ref<IGUIView>& view : std::vector<Engine::Ref<IGUIView>>(views)) {
        if (IGUIView* live = view.get()) live->set_parent(self);
    }
    Init();
    inited = true;
}

bool BaseGUIForm::IsParent(const IGUIView& view) const {
    const Engine::SceneNode* node = NodeOf(view);
    return node != nullptr && IsParent(*node);
}

bool BaseGUIForm::IsParent(const Engine::SceneNode& node) const {
    return node.GetComponentInParent<BaseGUIForm>(true) == this;
}

bool GUIForm::Show(bool immediate) {
    PreShow();
    ChangeAppearance(true, immediate, [this] { PostShow(); });
    return true;
}

bool GUIForm::Hide(bool immediate) {
    PreHide();
    ChangeAppearance(false, immediate, [this] { PostHide(); });
    return true;
}

void GUIForm::Close() {
    if (formClose != nullptr) formClose->Close(Engine::Ref<GUIForm>(this));
}

void GUIForm::set_state(GUIFormState value) {
    state_ = value;
    const Engine::Ref<GUIForm> self(this);
    OnStateChanged();
    if (self) stateChanged.Invoke();
}

void GUIForm::InitAppearanceComponents() {
    if (hasAppearanceComponents && !dynamicGroup) return;
    appearanceComponents.clear();
    std::vector<IFormAppearance*> found;
    sceneNode().GetComponentsInChildren<IFormAppearance>(true, found);
    for (IFormAppearance* appearance : found) {
        if (IsParent(appearance->sceneNode())) appearanceComponents.emplace_back(appearance);
    }
    hasAppearanceComponents = true;
}

void GUIForm::ChangeAppearance(bool show, bool immediate, std::function<void()> onFinish) {
    StopAllRoutines();
    const Engine::Ref<GUIForm> self(this);
    for (const Engine::Ref<IFormAppearance>& appearance :
         std::vector<Engine::Ref<IFormAppearance>>(appearanceComponents)) {
        IFormAppearance* live = appearance.get();
        if (live == nullptr) continue;
        if (show) {
            live->Show(immediate);
        } else {
            live->Hide(immediate);
        }
        if (!self) return;
    }
    if (AllAppearancesReady()) {
        if (onFinish) onFinish();
        return;
    }
    StartRoutine(C_WaitAppearance(std::move(onFinish)));
}

void GUIForm::PreShow() {
    InitAppearanceComponents();
    set_state(GUIFormState::Showing);
}

void GUIForm::PostShow() { set_state(GUIFormState::Showed); }

void GUIForm::PreHide() {
    InitAppearanceComponents();
    set_state(GUIFormState::Hiding);
}

void GUIForm::PostHide() { set_state(GUIFormState::Hided); }

bool GUIForm::AllAppearancesReady() const {
    return std::all_of(appearanceComponents.begin(), appearanceComponents.end(),
                       [](const Engine::Ref<IFormAppearance>& appearance) {
                           const IFormAppearance* live = appearance.get();
                           return live == nullptr || live->isReady();
                       });
}

Engine::Routine GUIForm::C_WaitAppearance(std::function<void()> onFinish) {
    while (!AllAppearancesReady()) co_yield nullptr;
    if (onFinish) onFinish();
}

}  // namespace Corvel::Forms
