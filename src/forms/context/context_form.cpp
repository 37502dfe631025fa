/*
 * Opens a form at a point in the scene, keeps it there and closes it on a press. Show either opens
 * and attaches a form, or closes or moves the instance it finds. Attaching gives the ContextForm
 * fresh data whose close function holds the owner record. Update asks the close event each frame
 * and, on a yes, runs that function; LateUpdate copies the point's position.
 */
#include "forms/context/context_form.h"

#include <utility>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/math/vector3.h"
#include "forms/gui_form_manager_utils.h"

namespace Corvel::Forms::ContextForms {

namespace {

constexpr int32_t kPrimaryButton = 0;

}  // namespace

bool DefaultContextFormCloseEvent::NeedClose() {
    Update();
    return needClose;
}

// Checks the mouse first, then the touches, and the first match wins. For one touch in Moved and
// one in Began, ByPress gives true and ByClick false.
void DefaultContextFormCloseEvent::Update() {
    const bool byPress = closeOptions == ContextFormCloseOptions::ByPress;
    if (byPress ? Engine::Input::GetMouseButtonDown(kPrimaryButton) : Engine::Input::GetMouseButtonUp(kPrimaryButton)) {
        needClose = true;
        return;
    }
    const Engine::TouchPhase wanted = byPress ? Engine::TouchPhase::Began : Engine::TouchPhase::Ended;
    for (const Engine::Touch& touch : Engine::Input::touches()) {
        if (touch.phase == wanted) {
            needClose = true;
            return;
        }
    }
    // Clears an earlier yes; without this, one press would keep answering true.
    needClose = false;
}

void ContextForm::Close() {
    // A copy: the close may replace the data (a new attach) while it runs.
    const std::shared_ptr<ContextFormData> current = data;
    if (current != nullptr && current->close) current->close();
}

void ContextForm::Update() {
    // The copy keeps the data and its close event alive while NeedClose runs, even if that call
    // attaches new data.
    const std::shared_ptr<ContextFormData> current = data;
    if (current == nullptr || current->closeEvent == nullptr) return;
    if (current->closeEvent->NeedClose()) Close();
}

void ContextForm::LateUpdate() {
    if (data == nullptr) return;
    if (Engine::Transform* point = data->followPoint.get()) transform().set_position(point->position());
}

// The owner must already be held by a shared_ptr, or shared_from_this throws. It does not hold the
// data back, so no reference cycle forms.
std::shared_ptr<ContextFormData> ContextFormUtils::ContextFormOwner::ToContextFormData() {
    auto result = std::make_shared<ContextFormData>();
    std::shared_ptr<ContextFormOwner> self = shared_from_this();
    result->customData = Engine::Any(self);
    result->close = [self] { self->Close(); };
    return result;
}

void ContextFormUtils::ContextFormOwner::Close() {
    // For a form opened in frame 100, a close asked for in frame 100 does nothing; one in frame
    // 101 goes through.
    if (Engine::Time::frameCount() == openedAt) return;
    GUIFormManagerUtils::SimpleClose(guiFormInfo, false);
}

void ContextFormUtils::Show(const OpenParams& openParams) {
    const Engine::Ref<GUIForm> form = GUIFormManagerUtils::FindFormInstance(openParams.guiFormInfo);
    if (form) {
        HandleReshow(openParams, *form);
    } else {
        ShowAndAttach(openParams);
    }
}

void ContextFormUtils::HandleReshow(const OpenParams& openParams, GUIForm& form) {
    const ContextForm* contextForm = form.GetComponent<ContextForm>();
    std::shared_ptr<ContextFormOwner> owner;
    if (contextForm != nullptr && contextForm->data != nullptr) {
        owner = contextForm->data->customData.As<std::shared_ptr<ContextFormOwner>>();
    }
    // Two null points compare equal, so showing a form again without a point closes it. This path
    // skips the owner's frame check.
    if (owner != nullptr && owner->point.get() == openParams.point.get()) {
        GUIFormManagerUtils::SimpleClose(openParams.guiFormInfo, false);
    } else {
        ShowAndAttach(openParams);
    }
}

void ContextFormUtils::ShowAndAttach(const OpenParams& openParams) {
    GUIFormManagerUtils::SimpleOpenParams open;
    open.formInfo = openParams.guiFormInfo;
    open.argArray = openParams.argArray;
    open.restartAppearanceOnRefresh = true;
    GUIFormManagerUtils::SimpleOpen(open);
    const Engine::Ref<GUIForm> form = GUIFormManagerUtils::FindFormInstance(openParams.guiFormInfo);
    if (!form) return;
    ContextForm* contextForm = form->GetComponent<ContextForm>();
    if (contextForm == nullptr) contextForm = &form->sceneNode().AddComponent<ContextForm>();
    const Engine::Ref<ContextForm> live(contextForm);
    if (Engine::Transform* parent = openParams.parent.get()) form->transform().SetParent(parent, true);
    if (Engine::Transform* point = openParams.point.get()) form->transform().set_position(point->position());
    // Each attach makes a new owner, so moving the form to another point also renews openedAt.
    auto owner = std::make_shared<ContextFormOwner>();
    owner->openedAt = Engine::Time::frameCount();
    owner->guiFormInfo = openParams.guiFormInfo;
    owner->point = openParams.point;
    std::shared_ptr<ContextFormData> data = owner->ToContextFormData();
    data->followPoint = openParams.point;
    data->closeEvent = openParams.closeEvent;
    // Tests the handle because the component may have gone during the calls since it was found.
    if (!live) return;
    live->data = std::move(data);
    if (openParams.parent) live->transform().set_localScale(Engine::Vector3::one);
}

}  // namespace Corvel::Forms::ContextForms
