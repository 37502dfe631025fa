/*
 * Gives access to the current frame layer and popup layer through static instances set in Awake,
 * and reads the open forms from them. The current frame is found in two steps, from the top of the
 * stack to its info and from there to the record's instance. While enabled, the frame layer also
 * listens for the scene being hidden and then closes its forms.
 */
#include "forms/gui_frames.h"

#include <memory>
#include <vector>

#include "app/scenes/scenes.h"
#include "forms/gui_form_manager_utils.h"

namespace Corvel {

Engine::Ref<Forms::IGUIFormInfo> GUIFrames::GetCurrentFrameInfo() const {
    const StackElementData* top = GetTopElementData();
    return top != nullptr ? top->item : Engine::Ref<Forms::IGUIFormInfo>();
}

Engine::Ref<Forms::GUIForm> GUIFrames::GetCurrentFrame() const {
    const StackElementData* top = GetTopElementData();
    if (top == nullptr) return {};
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(*this, top->item);
    return record != nullptr ? record->formInstance() : Engine::Ref<Forms::GUIForm>();
}

void GUIFrames::Awake() {
    instance_ = Engine::Ref<GUIFrames>(this);
    BaseInitialization();
}

void GUIFrames::OnEnable() { Scenes::SceneHide.Add(this, &GUIFrames::OnSceneHide); }

void GUIFrames::OnDisable() {
    Scenes::SceneHide.Remove(this, &GUIFrames::OnSceneHide);
    GUIStackLayer::OnDisable();
}

void GUIFrames::OnDestroy() {
    Scenes::SceneHide.Remove(this, &GUIFrames::OnSceneHide);
    // A newer layer may have taken the place in its own Awake; destroying the older one must not
    // clear it.
    if (instance_.get() == this) instance_ = {};
    GUIStackLayer::OnDestroy();
}

void GUIFrames::OnClear() {
    // The base clears first, so listeners run after its work is done.
    GUIStackLayer::OnClear();
    stackCleared.Invoke();
}

Engine::Enumerable<Engine::Ref<Forms::GUIForm>> GUIPopups::GetCurrentPopups() const {
    // The cast is there because the Ref takes a non-const object; the walk only reads the layer.
    return Engine::Enumerable<Engine::Ref<Forms::GUIForm>>::FromGenerator(
        &GUIPopups::WalkPopups, Engine::Ref<GUIPopups>(const_cast<GUIPopups*>(this)));
}

// A coroutine's body can run long after the call that made it, so it holds its own Ref and tests
// the layer here.
Engine::Generator<Engine::Ref<Forms::GUIForm>> GUIPopups::WalkPopups(Engine::Ref<GUIPopups> layer) {
    if (!layer) co_return;
    // A local list stays valid across the yields. Popups opened during the walk are not visited,
    // and a record's state is read only when its turn comes.
    std::vector<Forms::GUIFormRecordPtr> records;
    layer->GetRecords(records);
    for (const Forms::GUIFormRecordPtr& record : records) {
        if (record->formState() != Forms::GUILayerFormState::Ready) continue;
        if (const Engine::Ref<Forms::GUIForm> form = record->formInstance()) co_yield form;
    }
}

void GUIPopups::Awake() { instance_ = Engine::Ref<GUIPopups>(this); }

void GUIPopups::OnDestroy() {
    if (instance_.get() == this) instance_ = {};
    GUIDefaultLayer::OnDestroy();
}

}  // namespace Corvel
