/*
 * Keeps a list of form infos in step with a layer's open and close notifications, and also
 * implements a simpler layer that opens and closes within the call. An open pushes its entry
 * before it asks for the covered form to close, and a close pops before it asks for the form
 * beneath to open. Those requests come back through the same handlers, which recognise them by
 * comparing the record's info with the last entry. View state goes into an entry on hide and is
 * taken out on show. Event handlers and view code may destroy the layer, hence the `self`
 * references tested after such calls.
 */
#include "forms/gui_stack_layer.h"

#include <utility>

#include "engine/core/log.h"
#include "forms/gui_form_utils.h"

namespace Corvel::Forms {

void GUIStackLayer::FormEventHandler::OnBeforeFormOpen(const OpenGUIFormParams& params,
                                                       const GUIFormRecordPtr& record) {
    // The handler is shared and may be called when its layer is gone, so each forwarder tests the
    // reference first.
    if (stackLayer) stackLayer->HandleFormOpen(params, record);
}

void GUIStackLayer::FormEventHandler::OnBeforeCloseOpen(const CloseGUIFormParams& params,
                                                        const GUIFormRecordPtr& record) {
    if (stackLayer) stackLayer->HandleFormClose(params, record);
}

void GUIStackLayer::FormEventHandler::OnBeforeFormShow(const GUIFormRecordPtr& record) {
    if (stackLayer) stackLayer->HandleFormBeforeShow(record);
}

void GUIStackLayer::FormEventHandler::OnBeforeFormHide(const GUIFormRecordPtr& record) {
    if (stackLayer) stackLayer->HandleFormBeforeHide(record);
}

void GUIStackLayer::BaseInitialization() {
    // The layer is set before the handler is registered, so a notification never finds a
    // registered handler without one.
    handler->stackLayer = Engine::Ref<GUIStackLayer>(this);
    AddEventHandler(handler);
}

const GUIStackLayer::StackElementData* GUIStackLayer::GetTopElementData() const {
    return _stackElements.empty() ? nullptr : &_stackElements.back();
}

GUIStackLayer::StackElementData* GUIStackLayer::FindFromTop(const IGUIFormInfo* info) {
    // Infos can repeat: with the entries A, B, A, a search for A gives the last one, and the first
    // A keeps its own saved state.
    for (auto entry = _stackElements.rbegin(); entry != _stackElements.rend(); ++entry) {
        if (entry->item.get() == info) return &*entry;
    }
    return nullptr;
}

// With A on the stack, opening B makes it A, B and then requests the close of A. That close
// reaches HandleFormClose while B is on top, so it pops nothing. Closing A before the push would
// pop it and lose the way back.
void GUIStackLayer::HandleFormOpen(const OpenGUIFormParams& params, const GUIFormRecordPtr& record) {
    const StackElementData* top = GetTopElementData();
    if (top == nullptr) {
        AddToStack(record);
        return;
    }
    if (top->item.get() == record->formInfo().get()) return;  // re-opening the top does not push
    // Copied because `top` points into the vector, and the push in AddToStack may move its
    // elements.
    const Engine::Ref<IGUIFormInfo> below = top->item;
    const Engine::Ref<GUIStackLayer> self(this);
    AddToStack(record);
    if (self) CloseCurrentForm(below, params.immediate);
}

// With A, B on the stack, closing B leaves A and requests its open. HandleFormOpen then finds A
// already on top and pushes no second entry. Popping after that request would make A look like a
// new form above B.
void GUIStackLayer::HandleFormClose(const CloseGUIFormParams& params, const GUIFormRecordPtr& record) {
    const StackElementData* top = GetTopElementData();
    if (top == nullptr || top->item.get() != record->formInfo().get()) return;  // a covered form
    const Engine::Ref<GUIStackLayer> self(this);
    RemoveFromStack(record);
    if (!self) return;
    if (const StackElementData* previous = GetTopElementData()) OpenPreviousForm(previous->item, params.immediate);
    // The closing form stays drawn above the one coming back while it hides.
    if (self) PlaceFormToTop(record->formInstance());
}

void GUIStackLayer::HandleFormBeforeShow(const GUIFormRecordPtr& record) {
    StackElementData* entry = FindFromTop(record->formInfo().get());
    if (entry == nullptr) return;
    const Engine::Ref<GUIForm> form = record->formInstance();
    if (!form || !entry->saved) return;
    // The entry is taken out of the stack's storage first: a view's call may change the stack.
    const Json::HashPtr data = std::exchange(entry->data, std::make_shared<Json::Hash>());
    // Cleared together with the exchange, so a repeated show does not load the same state twice.
    entry->saved = false;
    GUIFormUtils::LoadViewsData(*form, data);
}

void GUIStackLayer::HandleFormBeforeHide(const GUIFormRecordPtr& record) {
    StackElementData* entry = FindFromTop(record->formInfo().get());
    if (entry == nullptr) return;
    entry->saved = true;
    // The entry shares this object, so what the views write is kept even if their calls move the
    // stack's storage. A form popped by its own close has no entry left here, unless the same info
    // also sits lower down.
    const Json::HashPtr data = entry->data;
    if (const Engine::Ref<GUIForm> form = record->formInstance()) GUIFormUtils::SaveViewsData(*form, data);
}

void GUIStackLayer::AddToStack(const GUIFormRecordPtr& record) {
    StackElementData entry;
    entry.item = record->formInfo();
    _stackElements.push_back(std::move(entry));
    InvokeEventHandler<Events::ILayerFormEnqueueHandler>(
        [&record](Events::ILayerFormEnqueueHandler& handler) { handler.OnEnqueueForm(record); });
}

// Pops the last entry without comparing it with `record`; the callers in this class check first
// that the record's form is on top.
void GUIStackLayer::RemoveFromStack(const GUIFormRecordPtr& record) {
    if (_stackElements.empty()) return;
    _stackElements.pop_back();
    InvokeEventHandler<Events::ILayerFormDequeueHandler>(
        [&record](Events::ILayerFormDequeueHandler& handler) { handler.OnDequeueForm(record); });
}

void GUIStackLayer::CloseCurrentForm(const Engine::Ref<IGUIFormInfo>& item, bool immediate) {
    const std::shared_ptr<GUIFormRecord> record = FindRecord(item, false);
    if (record == nullptr) return;
    CloseGUIFormParams params;
    params.id = record->id_;
    params.immediate = immediate;
    CloseForm(params, nullptr);
}

void GUIStackLayer::OpenPreviousForm(const Engine::Ref<IGUIFormInfo>& item, bool immediate) {
    OpenGUIFormParams params;
    // `item` may refer to an entry inside the stack, so it is copied into the request before
    // OpenForm can change the stack.
    params.formInfo = item;
    params.immediate = immediate;
    OpenForm(params, nullptr);
}

// Drops the entries without dequeue events and without opening a form beneath.
void GUIStackLayer::OnClear() { _stackElements.clear(); }

// A failure of a form that is not on top leaves the stack as it is.
void GUIStackLayer::OnOpenFailed(const std::shared_ptr<GUIFormRecord>& record) {
    const StackElementData* top = GetTopElementData();
    if (top == nullptr || top->item.get() != record->formInfo_.get()) return;
    const Engine::Ref<GUIStackLayer> self(this);
    RemoveFromStack(record);
    if (!self) return;
    if (const StackElementData* previous = GetTopElementData()) OpenPreviousForm(previous->item, false);
}

void GUISimpleLayer::OpenForm(const OpenGUIFormParams& params, OpenCallback callback) {
    auto record = std::make_shared<GUIFormRecord>();
    record->id_ = formRecordContainer_.GenerateFormRecordId();
    record->formInfo_ = params.formInfo;
    const Engine::Ref<GUISimpleLayer> self(this);
    const Engine::Ref<GUIForm> form = CreateForm(params, record);
    if (!form) {
        // No template (logged), or the instance went away while it was made.
        OpenGUIFormResult failed;
        failed.resultCode = OpenGUIFormResultCode::Failed;
        if (callback) callback(failed);
        return;
    }
    if (!self) return;
    record->formInstance_ = form;
    record->formState_ = GUILayerFormState::Ready;
    record->argArray_ = params.argArray;
    // The record joins the container only once it has its instance and is Ready, so a failed open
    // leaves no record behind. The callback comes last because it may destroy the layer.
    formRecordContainer_.AddRecord(record);
    OnFormListChanged();
    OpenGUIFormResult result;
    result.form = form;
    if (callback) callback(result);
}

Engine::Ref<GUIForm> GUISimpleLayer::CreateForm(const OpenGUIFormParams& params,
                                                const std::shared_ptr<GUIFormRecord>& record) {
    Engine::Transform* root = params.customFormRoot ? params.customFormRoot.get() : &transform();
    const Engine::Ref<GUIForm> form = CreateFormRecordInstance(record, root);
    if (!form) return {};
    GUIFormUtils::SetViewsParams(*form, params.argArray);
    // Views get their arguments before they are shown, and the form itself is shown after them.
    // Any of these calls may destroy the form, so it is tested before each next step; an empty
    // result makes OpenForm report Failed.
    if (form) GUIFormUtils::ShowViews(*form);
    if (form) form->Show(true);
    return form;
}

void GUISimpleLayer::DestroyForm(const std::shared_ptr<GUIFormRecord>& record) {
    const Engine::Ref<GUIForm> form = record->formInstance_;
    if (!form) return;
    GUIFormUtils::HideViews(*form);
    if (form) form->Hide(true);
    // Reached even when a hide call has already destroyed the form.
    DestroyInstance(record);
}

void GUISimpleLayer::CloseForm(const CloseGUIFormParams& params, CloseCallback callback) {
    const std::shared_ptr<GUIFormRecord> record = FindRecord(params.id);
    CloseGUIFormResult result;
    if (record == nullptr) {
        result.resultCode = CloseGUIFormResultCode::Unknown;
        if (callback) callback(result);
        return;
    }
    const Engine::Ref<GUISimpleLayer> self(this);
    DestroyForm(record);
    record->formState_ = GUILayerFormState::None;
    record->formInstance_ = {};
    // The record is held locally and can be reset in any case, but the container belongs to the
    // layer and is touched only while that is alive.
    if (self) {
        formRecordContainer_.RemoveRecord(record.get());
        OnFormListChanged();
    }
    if (callback) callback(result);
}

void GUISimpleLayer::CloseAllForms() {
    const Engine::Ref<GUISimpleLayer> self(this);
    // A copy, since hide calls may open or close forms and change the container's list. Forms
    // opened meanwhile are not in it and stay open.
    const std::vector<std::shared_ptr<GUIFormRecord>> records = formRecordContainer_.formRecords;
    for (const std::shared_ptr<GUIFormRecord>& record : records) {
        DestroyForm(record);
        record->formState_ = GUILayerFormState::None;
        record->formInstance_ = {};
        if (!self) return;
    }
    for (const std::shared_ptr<GUIFormRecord>& record : records) formRecordContainer_.RemoveRecord(record.get());
    OnFormListChanged();
}

}  // namespace Corvel::Forms
