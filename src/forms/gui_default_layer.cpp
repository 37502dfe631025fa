/*
 * Drives forms through opening and closing, with a record and a process entry per form info.
 * OpenForm and CloseForm look at the record's state, then join the running process, answer at
 * once, or replace the process and start C_ShowElement or C_HideElement as a routine. Those
 * routines end in SetShowed, FailOpen or SetHided, which answer the waiting callbacks. Callbacks,
 * events and views can call back into the layer, so a step takes a Token with Hold before such a
 * call and stops if Unchanged says the record has moved on. Bulk closing, disabling and
 * destruction settle the same processes without waiting for routines.
 */
#include "forms/gui_default_layer.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/db/db_resources.h"
#include "app/db/load_resource_request.h"
#include "engine/core/log.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "forms/gui_form_utils.h"

namespace Corvel::Forms {

namespace {

// A callback that throws is logged; the rest of the answers and steps still run.
template <typename C, typename R>
void Answer(const C& call, const R& result) {
    if (!call) return;
    try {
        call(result);
    } catch (const std::exception& error) {
        Engine::Log::Exception(error);
    }
}

OpenGUIFormResult OpenResult(OpenGUIFormResultCode code, const Engine::Ref<GUIForm>& form) {
    OpenGUIFormResult result;
    result.resultCode = code;
    result.form = form;
    return result;
}

CloseGUIFormResult CloseResult(CloseGUIFormResultCode code) {
    CloseGUIFormResult result;
    result.resultCode = code;
    return result;
}

// An answer kept for later, with the number of its request.
using Deferred = std::pair<uint64_t, std::function<void()>>;

// Moves the waiting callbacks out of both processes, so a later Finish finds nothing and no caller
// is answered twice. The calls are just stored here; AnswerInOrder runs them once the layer has
// been emptied.
void Collect(GUIDefaultLayer::FormRecordProcess& entry, std::vector<Deferred>& answers) {
    if (entry.openProcess != nullptr) {
        for (auto& [order, call] : std::exchange(entry.openProcess->callback, {})) {
            answers.emplace_back(
                order, [call = std::move(call)] { Answer(call, OpenResult(OpenGUIFormResultCode::Canceled, {})); });
        }
    }
    if (entry.closeProcess != nullptr) {
        for (auto& [order, call] : std::exchange(entry.closeProcess->callback, {})) {
            answers.emplace_back(
                order, [call = std::move(call)] { Answer(call, CloseResult(CloseGUIFormResultCode::Success)); });
        }
    }
}

// Callbacks arrive grouped by record, so they are sorted by request number. If one record holds
// requests 2 and 5 and the next holds 3, the answers go out as 2, 3, 5.
void AnswerInOrder(std::vector<Deferred>& answers) {
    std::stable_sort(answers.begin(), answers.end(),
                     [](const Deferred& a, const Deferred& b) { return a.first < b.first; });
    for (const Deferred& answer : answers) answer.second();
}

}  // namespace

void GUIDefaultLayer::BaseFormProcess::Clear() {
    // The handle is emptied before the stop, so calling Clear again does nothing. Queued callbacks
    // stay where they are: stopping a routine answers no one, and the caller has to see to that
    // through Finish or Collect.
    const Engine::RoutineHandle running = std::exchange(routine, {});
    if (running && context != nullptr) context->StopRoutine(running);
}

void GUIDefaultLayer::FormOpenProcess::Add(OpenCallback call) {
    // Opens and closes draw from the same counter on the layer, which makes their numbers
    // comparable across records. The context must be set before a callback is added; an empty
    // callback takes no number.
    if (call) callback.emplace_back(++context->_requests, std::move(call));
}

void GUIDefaultLayer::FormOpenProcess::Start() {
    // The link back to the entry is weak because the entry owns the process; a strong one would
    // make the two keep each other alive. Nothing starts if the entry is gone or already holds
    // another process.
    const std::shared_ptr<FormRecordProcess> entry = parentProcess.lock();
    if (entry == nullptr || entry->openProcess.get() != this) return;
    const std::shared_ptr<FormOpenProcess> self = entry->openProcess;
    Engine::RoutineHandle started = context->StartRoutine(context->C_ShowElement(self));
    // The first step ran inside the start; keep the handle only while this is still the
    // record's process.
    if (entry->openProcess == self) routine = std::move(started);
}

void GUIDefaultLayer::FormOpenProcess::Finish(const Engine::Ref<GUIForm>& form, OpenGUIFormResultCode code) {
    for (const auto& [order, call] : std::exchange(callback, {})) Answer(call, OpenResult(code, form));
}

void GUIDefaultLayer::FormCloseProcess::Add(CloseCallback call) {
    if (call) callback.emplace_back(++context->_requests, std::move(call));
}

void GUIDefaultLayer::FormCloseProcess::Start() {
    const std::shared_ptr<FormRecordProcess> entry = parentProcess.lock();
    if (entry == nullptr || entry->closeProcess.get() != this) return;
    const std::shared_ptr<FormCloseProcess> self = entry->closeProcess;
    Engine::RoutineHandle started = context->StartRoutine(context->C_HideElement(self));
    if (entry->closeProcess == self) routine = std::move(started);
}

void GUIDefaultLayer::FormCloseProcess::Finish(CloseGUIFormResultCode code) {
    for (const auto& [order, call] : std::exchange(callback, {})) Answer(call, CloseResult(code));
}

GUIDefaultLayer::Token GUIDefaultLayer::Hold(const std::shared_ptr<FormRecordProcess>& entry) {
    return Token{Engine::Ref<GUIDefaultLayer>(this), entry, entry->generation, _clears};
}

// The layer is tested first because the next check reads from it, and the token's shared entry
// keeps the generation readable. With a token taken at generation 4, a nested CloseForm that
// replaces the process moves the entry to 5 and the result is false.
bool GUIDefaultLayer::Unchanged(const Token& token) {
    const GUIDefaultLayer* layer = token.layer.get();
    return layer != nullptr && layer->_clears == token.clears && token.entry->generation == token.generation;
}

// Drops both processes and makes earlier tokens of this record stale, even if no process was
// stored. It does not stop a routine: OpenForm, CloseForm and ClearForm call Clear first, while
// SetShowed and SetHided may be running inside the very routine that is ending.
void GUIDefaultLayer::Forget(FormRecordProcess& entry) {
    entry.openProcess.reset();
    entry.closeProcess.reset();
    ++entry.generation;
}

bool GUIDefaultLayer::IsActiveLayer() const { return sceneNode().activeInHierarchy(); }

// Records are matched by the identity of the info object, not by its contents. A record and its
// process entry are created together, which is why OpenForm uses the result of FindProcess without
// a null check.
std::shared_ptr<GUIFormRecord> GUIDefaultLayer::FindRecord(const Engine::Ref<IGUIFormInfo>& formInfo, bool create) {
    const IGUIFormInfo* info = formInfo.get();
    for (const std::shared_ptr<GUIFormRecord>& record : formRecordContainer_.formRecords) {
        if (record->formInfo_.get() == info) return record;
    }
    if (!create) return nullptr;
    auto record = std::make_shared<GUIFormRecord>();
    record->id_ = formRecordContainer_.GenerateFormRecordId();
    record->formInfo_ = formInfo;
    formRecordContainer_.AddRecord(record);
    auto entry = std::make_shared<FormRecordProcess>();
    entry->formRecord = record;
    processList.push_back(std::move(entry));
    return record;
}

std::shared_ptr<GUIDefaultLayer::FormRecordProcess> GUIDefaultLayer::FindProcess(const GUIFormRecord* record) const {
    for (const std::shared_ptr<FormRecordProcess>& entry : processList) {
        if (entry->formRecord.get() == record) return entry;
    }
    return nullptr;
}

void GUIDefaultLayer::UpdateForm(const std::shared_ptr<GUIFormRecord>& record, const OpenGUIFormParams& params) {
    record->argArray_ = params.argArray;
    if (const Engine::Ref<GUIForm> form = record->formInstance_) {
        GUIFormUtils::SetViewsParams(*form, params.argArray);
        PlaceFormToTop(form);
    }
    InvokeFormChanged(record);
}

void GUIDefaultLayer::PlaceFormToTop(const Engine::Ref<GUIForm>& form) {
    if (form) form->transform().SetAsLastSibling();
}

// A ready form is refreshed and answered at once, and an open in progress takes the callback into
// its queue. From None or Hiding a new process is made. An inactive layer or an empty form info
// gives Failed without creating a record.
void GUIDefaultLayer::OpenForm(const OpenGUIFormParams& params, OpenCallback callback) {
    if (!IsActiveLayer()) {
        Engine::Log::Warning(Engine::Format("Layer {0} is not active", name()), Engine::Ref<Engine::Object>(this));
        Answer(callback, OpenResult(OpenGUIFormResultCode::Failed, {}));
        return;
    }
    if (!params.formInfo) {
        Answer(callback, OpenResult(OpenGUIFormResultCode::Failed, {}));
        return;
    }
    const std::shared_ptr<GUIFormRecord> record = FindRecord(params.formInfo, true);
    const std::shared_ptr<FormRecordProcess> entry = FindProcess(record.get());
    switch (record->formState_) {
        case GUILayerFormState::Showing: {
            const Token token = Hold(entry);
            UpdateForm(record, params);
            if (Unchanged(token) && entry->openProcess != nullptr) {
                entry->openProcess->Add(std::move(callback));
            } else if (token.layer) {
                OpenForm(params, std::move(callback));  // the views' call changed the record: ask again
            } else {
                Answer(callback, OpenResult(OpenGUIFormResultCode::Canceled, {}));
            }
            return;
        }
        case GUILayerFormState::Ready: {
            const Engine::Ref<GUIForm> form = record->formInstance_;
            UpdateForm(record, params);
            Answer(callback, OpenResult(OpenGUIFormResultCode::Success, form));
            return;
        }
        case GUILayerFormState::Hiding:
            // The closers still waiting are told Canceled before the open takes over. An instance
            // that is still alive stays in the record, and C_ShowElement then shows it again
            // without loading the template.
            if (const std::shared_ptr<FormCloseProcess> close = entry->closeProcess) {
                const Token token = Hold(entry);
                close->Finish(CloseGUIFormResultCode::Canceled);
                if (!Unchanged(token)) {
                    // A cancelled close's callback changed the record: this request starts over.
                    if (token.layer) {
                        OpenForm(params, std::move(callback));
                    } else {
                        Answer(callback, OpenResult(OpenGUIFormResultCode::Canceled, {}));
                    }
                    return;
                }
            }
            break;
        case GUILayerFormState::None:
            break;
    }
    // The new process is in place before anyone is told, so a request made from a
    // handler joins it (or cancels it) rather than getting lost.
    if (entry->openProcess != nullptr) entry->openProcess->Clear();
    if (entry->closeProcess != nullptr) entry->closeProcess->Clear();
    auto process = std::make_shared<FormOpenProcess>();
    process->parentProcess = entry;
    process->context = this;
    process->openParams = params;
    process->Add(std::move(callback));
    // Must come before the new process is stored, because Forget resets both pointers. The token
    // for the handlers is taken after it as well; an earlier one would already be stale.
    Forget(*entry);
    entry->openProcess = process;

    record->formState_ = GUILayerFormState::Showing;
    const Token token = Hold(entry);
    OnFormStateChanged(record);
    // The callback needs no answer here: it sat in the process's queue, and whatever replaced the
    // process or emptied the layer has dealt with that queue.
    if (!Unchanged(token)) return;
    InvokeEventHandler<Events::ILayerFormBeforeOpenHandler>(
        [&params, &record](Events::ILayerFormBeforeOpenHandler& handler) { handler.OnBeforeFormOpen(params, record); });
    if (!Unchanged(token)) return;
    process->Start();
    if (token.layer) OnFormListChanged();
}

// A record that does not exist or is already None gives Unknown. A running close takes the
// callback into its queue, and an open in progress is cancelled and replaced by a close. That
// close runs even when no instance exists yet, so the record passes through Hiding to None in that
// case too.
void GUIDefaultLayer::CloseForm(const CloseGUIFormParams& params, CloseCallback callback) {
    const std::shared_ptr<GUIFormRecord> record = GUIBaseLayer::FindRecord(params.id);
    const std::shared_ptr<FormRecordProcess> entry = record != nullptr ? FindProcess(record.get()) : nullptr;
    if (entry == nullptr || record->formState_ == GUILayerFormState::None) {
        Answer(callback, CloseResult(CloseGUIFormResultCode::Unknown));
        return;
    }
    switch (record->formState_) {
        case GUILayerFormState::Hiding:
            // Hiding without a close process occurs while ClearForm is putting the form away. No
            // process is there to answer later, so the caller gets Success now.
            if (entry->closeProcess != nullptr) {
                entry->closeProcess->Add(std::move(callback));
            } else {
                Answer(callback, CloseResult(CloseGUIFormResultCode::Success));
            }
            return;
        case GUILayerFormState::Showing:
            if (const std::shared_ptr<FormOpenProcess> open = entry->openProcess) {
                const Token token = Hold(entry);
                open->Finish(record->formInstance_, OpenGUIFormResultCode::Canceled);
                if (!Unchanged(token)) {
                    if (token.layer) {
                        CloseForm(params, std::move(callback));
                    } else {
                        Answer(callback, CloseResult(CloseGUIFormResultCode::Success));
                    }
                    return;
                }
            }
            break;
        case GUILayerFormState::Ready:
        case GUILayerFormState::None:
            break;
    }
    if (entry->openProcess != nullptr) entry->openProcess->Clear();
    if (entry->closeProcess != nullptr) entry->closeProcess->Clear();
    auto process = std::make_shared<FormCloseProcess>();
    process->parentProcess = entry;
    process->context = this;
    process->closeParams = params;
    process->Add(std::move(callback));
    Forget(*entry);
    entry->closeProcess = process;

    record->formState_ = GUILayerFormState::Hiding;
    const Token token = Hold(entry);
    OnFormStateChanged(record);
    if (!Unchanged(token)) return;
    InvokeEventHandler<Events::ILayerFormBeforeCloseHandler>(
        [&params, &record](Events::ILayerFormBeforeCloseHandler& handler) {
            handler.OnBeforeCloseOpen(params, record);
        });
    if (!Unchanged(token)) return;
    if (IsActiveLayer()) {
        process->Start();
    } else {
        HideNow(process);
    }
    if (token.layer) OnFormListChanged();
}

// Loads the template and creates the form if the record has no instance, raises before-show, shows
// the views and the form, then waits until it has appeared. When a token goes stale the routine
// just ends, because whatever took over has dealt with the waiting callbacks.
Engine::Routine GUIDefaultLayer::C_ShowElement(std::shared_ptr<FormOpenProcess> process) {
    const std::shared_ptr<FormRecordProcess> entry = process->parentProcess.lock();
    if (entry == nullptr) co_return;
    const std::shared_ptr<GUIFormRecord> record = entry->formRecord;
    const OpenGUIFormParams params = process->openParams;
    Engine::Ref<GUIForm> form = record->formInstance_;
    if (!form) {
        auto request = DB::DBUtils::LoadTemplateRequest(params.formInfo.get(), loadTemplateImmediate);
        request->Start();
        while (!request->done()) co_yield nullptr;
        if (!request->result()) {
            LogMissingTemplate(params.formInfo.get());
            FailOpen(entry);
            co_return;
        }
        const Token token = Hold(entry);
        Engine::Transform* formRoot = params.customFormRoot ? params.customFormRoot.get() : &transform();
        form = CreateFormRecordInstance(record, formRoot);
        if (!Unchanged(token)) co_return;
        if (!form) {
            FailOpen(entry);
            co_return;
        }
    }
    {
        const Token token = Hold(entry);
        InvokeBeforeShow(record);
        if (!Unchanged(token)) co_return;
        if (!form) {
            FailOpen(entry);
            co_return;
        }
        // A form taken over from a cancelled close may not have begun to hide. It still counts as
        // showed, so the record becomes Ready without replaying its appearance.
        if (form->showed()) {
            if (SetShowed(entry, OpenGUIFormResultCode::Success)) InvokeAfterShow(record);
            co_return;
        }
        GUIFormUtils::SetViewsParams(*form, params.argArray);
        if (!Unchanged(token)) co_return;
        if (form) GUIFormUtils::ShowViews(*form);
        if (!Unchanged(token)) co_return;
        if (form) form->Show(params.immediate);
        if (!Unchanged(token)) co_return;
    }
    while (form && form->showing()) co_yield nullptr;
    if (!form) {
        // The instance went with its scene while it was being shown.
        FailOpen(entry);
        co_return;
    }
    if (SetShowed(entry, OpenGUIFormResultCode::Success)) InvokeAfterShow(record);
}

// The process is forgotten before its callbacks run, so a callback that closes the form meets a
// plain Ready record and starts a close. That moves the generation past this token, the state
// handlers are skipped, and the false result keeps the caller from raising after-show.
bool GUIDefaultLayer::SetShowed(const std::shared_ptr<FormRecordProcess>& process, OpenGUIFormResultCode code) {
    const std::shared_ptr<GUIFormRecord> record = process->formRecord;
    record->formState_ = GUILayerFormState::Ready;
    const std::shared_ptr<FormOpenProcess> open = process->openProcess;
    Forget(*process);
    const Token token = Hold(process);
    if (open != nullptr) open->Finish(record->formInstance_, code);
    if (!Unchanged(token)) return false;
    OnFormStateChanged(record);
    return Unchanged(token);
}

void GUIDefaultLayer::FailOpen(const std::shared_ptr<FormRecordProcess>& entry) {
    const std::shared_ptr<GUIFormRecord> record = entry->formRecord;
    record->formState_ = GUILayerFormState::None;
    // This pointer keeps the process and its queue alive past Forget until the callbacks are
    // answered. The record is None by then, so a callback may ask for the same form again and
    // start a new open.
    const std::shared_ptr<FormOpenProcess> open = entry->openProcess;
    Forget(*entry);
    const Token token = Hold(entry);
    if (record->formInstance_) {
        DestroyInstance(record);
        if (!Unchanged(token)) return;
    }
    record->formInstance_ = {};
    if (open != nullptr) open->Finish({}, OpenGUIFormResultCode::Failed);
    if (!Unchanged(token)) return;
    OnFormStateChanged(record);
    if (!Unchanged(token)) return;
    OnFormListChanged();
    if (Unchanged(token)) OnOpenFailed(record);
}

// Before-hide is raised even if the record has no instance, as when a close overtook a loading
// template. A form that is missing or already hided skips the hiding steps and goes on to
// DestroyInstance and SetHided, so the close is still answered.
Engine::Routine GUIDefaultLayer::C_HideElement(std::shared_ptr<FormCloseProcess> process) {
    const std::shared_ptr<FormRecordProcess> entry = process->parentProcess.lock();
    if (entry == nullptr) co_return;
    const std::shared_ptr<GUIFormRecord> record = entry->formRecord;
    const bool immediate = process->closeParams.immediate;
    Engine::Ref<GUIForm> form = record->formInstance_;
    const Token token = Hold(entry);
    InvokeBeforeHide(record);
    if (!Unchanged(token)) co_return;
    if (form && !form->hided()) {
        GUIFormUtils::HideViews(*form);
        if (!Unchanged(token)) co_return;
        if (form) form->Hide(immediate);
        if (!Unchanged(token)) co_return;
        while (form && form->hiding()) co_yield nullptr;
    }
    const Token last = Hold(entry);
    DestroyInstance(record);
    if (!Unchanged(last)) co_return;
    if (SetHided(entry, CloseGUIFormResultCode::Success)) InvokeAfterHide(record);
}

// Follows the steps of C_HideElement without a yield, so the close is answered before CloseForm
// returns unless a nested call takes over. PostHide stands in for Hide and the wait after it.
void GUIDefaultLayer::HideNow(const std::shared_ptr<FormCloseProcess>& process) {
    const std::shared_ptr<FormRecordProcess> entry = process->parentProcess.lock();
    if (entry == nullptr) return;
    const std::shared_ptr<GUIFormRecord> record = entry->formRecord;
    const Engine::Ref<GUIForm> form = record->formInstance_;
    const Token token = Hold(entry);
    InvokeBeforeHide(record);
    if (!Unchanged(token)) return;
    if (form && !form->hided()) {
        GUIFormUtils::HideViews(*form);
        if (!Unchanged(token)) return;
        // The form cannot wait for its appearance on an inactive node: it ends hidden.
        if (form) form->PostHide();
        if (!Unchanged(token)) return;
    }
    DestroyInstance(record);
    if (!Unchanged(token)) return;
    if (SetHided(entry, CloseGUIFormResultCode::Success)) InvokeAfterHide(record);
}

// State and instance are reset before the callbacks, so one that opens the form again starts from
// None and loads the template anew. The result is then false, and after-hide is not raised for the
// old close.
bool GUIDefaultLayer::SetHided(const std::shared_ptr<FormRecordProcess>& process, CloseGUIFormResultCode code) {
    const std::shared_ptr<GUIFormRecord> record = process->formRecord;
    record->formState_ = GUILayerFormState::None;
    record->formInstance_ = {};
    const std::shared_ptr<FormCloseProcess> close = process->closeProcess;
    Forget(*process);
    const Token token = Hold(process);
    if (close != nullptr) close->Finish(code);
    if (!Unchanged(token)) return false;
    OnFormStateChanged(record);
    return Unchanged(token);
}

// Hides and destroys one form at once and answers nobody; CloseAllForms has collected the
// callbacks beforehand. If a call made between the steps starts a new process on the record, the
// rest is left to that process.
void GUIDefaultLayer::ClearForm(const std::shared_ptr<FormRecordProcess>& process) {
    if (process->openProcess != nullptr) process->openProcess->Clear();
    if (process->closeProcess != nullptr) process->closeProcess->Clear();
    Forget(*process);
    const std::shared_ptr<GUIFormRecord> record = process->formRecord;
    const Engine::Ref<GUIForm> form = record->formInstance_;
    const Token token = Hold(process);
    if (form) {
        if (!form->hided()) {
            record->formState_ = GUILayerFormState::Hiding;
            GUIFormUtils::HideViews(*form);
            if (!Unchanged(token)) return;
            if (form) form->Hide(true);
            if (!Unchanged(token)) return;
            OnFormStateChanged(record);
            if (!Unchanged(token)) return;
        }
        DestroyInstance(record);
        if (!Unchanged(token)) return;
    }
    // Also a record whose template was still loading ends None, so that whoever waits on
    // it sees the form closed.
    if (!form && record->formState_ == GUILayerFormState::None) return;
    record->formState_ = GUILayerFormState::None;
    record->formInstance_ = {};
    OnFormStateChanged(record);
}

void GUIDefaultLayer::CloseAllForms() {
    const Engine::Ref<GUIDefaultLayer> self(this);
    // Makes tokens taken before this point stale for all records, so an open or close step further
    // up the call stack stops when control returns to it. Tokens taken by ClearForm below carry
    // the new number.
    ++_clears;
    const std::vector<std::shared_ptr<FormRecordProcess>> entries = processList;
    std::vector<Deferred> answers;
    // Gathered from every record before the first form is cleared, because clearing calls out and
    // may destroy the layer. The callers can then still be answered from this local list.
    for (const std::shared_ptr<FormRecordProcess>& entry : entries) Collect(*entry, answers);
    for (const std::shared_ptr<FormRecordProcess>& entry : entries) {
        ClearForm(entry);
        if (!self) break;
    }
    if (self) {
        // Only what was there: a handler's new record stays.
        for (const std::shared_ptr<FormRecordProcess>& entry : entries) {
            formRecordContainer_.RemoveRecord(entry->formRecord.get());
            std::erase(processList, entry);
        }
        OnClear();
    }
    if (self) OnFormListChanged();
    // Waiting callers are answered once the layer is empty, in the order they asked:
    // opens Canceled, closes Success (the form is closed as they asked).
    AnswerInOrder(answers);
}

void GUIDefaultLayer::FinishProcessesNow() {
    const Engine::Ref<GUIDefaultLayer> self(this);
    // A copy, since the callbacks answered below can add or remove entries while the loop runs.
    // The layer is tested at the start of each round because the round before may have destroyed
    // it.
    for (const std::shared_ptr<FormRecordProcess>& entry : std::vector(processList)) {
        if (!self) return;
        const std::shared_ptr<GUIFormRecord> record = entry->formRecord;
        const Engine::Ref<GUIForm> form = record->formInstance_;
        if (const std::shared_ptr<FormOpenProcess> open = entry->openProcess) {
            if (form) {
                if (!form->showed()) form->PostShow();
                if (SetShowed(entry, OpenGUIFormResultCode::Success)) InvokeAfterShow(record);
            } else {
                record->formState_ = GUILayerFormState::None;
                Forget(*entry);
                const Token token = Hold(entry);
                open->Finish({}, OpenGUIFormResultCode::Canceled);
                // Moves on instead of returning: this record has been taken over, but the
                // remaining entries may still have processes to end.
                if (!Unchanged(token)) continue;
                OnFormStateChanged(record);
                if (self) OnFormListChanged();
            }
        } else if (entry->closeProcess != nullptr) {
            const Token token = Hold(entry);
            if (form && !form->hided()) form->PostHide();
            if (!Unchanged(token)) continue;
            DestroyInstance(record);
            if (!Unchanged(token)) continue;
            if (SetHided(entry, CloseGUIFormResultCode::Success)) InvokeAfterHide(record);
        }
    }
}

void GUIDefaultLayer::OnDisable() {
    // Being destroyed: OnDestroy answers. Only disabled: the routines go on.
    if (Engine::SceneRuntime::IsDestroying(*this) || sceneNode().activeInHierarchy()) return;
    FinishProcessesNow();
}

// Empties the layer before answering anyone: processes are dropped and records set to None first,
// so a callback finds no entry left. No state or list events are raised here, and the answers hold
// their own callbacks, so they do not need the layer.
void GUIDefaultLayer::OnDestroy() {
    std::vector<Deferred> answers;
    for (const std::shared_ptr<FormRecordProcess>& entry : processList) {
        Collect(*entry, answers);
        Forget(*entry);
        // Whoever keeps a record sees it closed.
        entry->formRecord->formState_ = GUILayerFormState::None;
        entry->formRecord->formInstance_ = {};
    }
    processList.clear();
    AnswerInOrder(answers);
}

}  // namespace Corvel::Forms
