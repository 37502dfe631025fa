/*
 * Turns a form info into a layer and that layer's record of the form, then opens, refreshes or
 * closes the form through them. The short overloads pack their arguments into a params struct; the
 * overloads taking the struct do the work. There, LayerOf picks the layer, FindRecord finds the
 * record, and the record's state decides between a call to the layer and an answer given at once.
 * Nothing is cached between calls, so a lookup reflects the layer's records at that moment.
 */
#include "forms/gui_form_manager_utils.h"

#include <vector>

#include "core/pooling/list_pool_utils.h"
#include "forms/gui_form.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_utils.h"

namespace Corvel::Forms {

// A given layer wins and the info is then not looked at, so callers that need the info must test
// it themselves, as SimpleOpen does.
Engine::Ref<IGUILayer> GUIFormManagerUtils::LayerOf(const Engine::Ref<IGUILayer>& given,
                                                    const Engine::Ref<IGUIFormInfo>& info) {
    if (given) return given;
    if (!info) return {};
    return GUIFormManager::GetLayer(info->layer());
}

void GUIFormManagerUtils::SimpleOpen(const Engine::Ref<IGUIFormInfo>& formInfo, bool immediate,
                                     GUIFormArgArrayPtr argArray) {
    SimpleOpenParams params;
    params.formInfo = formInfo;
    params.immediate = immediate;
    params.argArray = std::move(argArray);
    SimpleOpen(params);
}

void GUIFormManagerUtils::SimpleOpen(const SimpleOpenParams& params) {
    const Engine::Ref<IGUILayer> layer = LayerOf(params.guiLayer, params.formInfo);
    if (!layer || !params.formInfo) {
        // Nothing to open into: answered as a cancelled open is, without a log, since a
        // game without screens opens such forms on purpose.
        if (params.callback) params.callback({});
        return;
    }
    const GUIFormRecordPtr record = FindRecord(*layer, params.formInfo);
    // A form in None or Hiding counts as not open and goes through OpenForm again; only Showing
    // and Ready take the refresh path below.
    if (record == nullptr ||
        (record->formState() != GUILayerFormState::Showing && record->formState() != GUILayerFormState::Ready)) {
        OpenGUIFormParams open;
        open.formInfo = params.formInfo;
        open.argArray = params.argArray;
        open.immediate = params.immediate;
        // Copied so that the lambda owns it: params is the caller's reference and may be gone when
        // the layer answers.
        auto callback = params.callback;
        layer->OpenForm(open, [callback](const OpenGUIFormResult& result) {
            if (callback) callback(result.form);
        });
        return;
    }
    // Already opening or open: the new arguments go to the instance's views; the record
    // keeps its own arguments.
    const Engine::Ref<GUIForm> form = record->formInstance();
    // Arguments go first, so views shown again by the restarts below already have the new ones. A
    // null array leaves the views with what they had.
    if (params.argArray != nullptr && form) GUIFormUtils::SetViewsParams(*form, params.argArray);
    if (params.restartAppearanceOnRefresh && form) RestartAppearance(*form, params.immediate);
    if (params.restartViews && form) RestartViews(*form);
    if (params.callback) params.callback(form);
}

void GUIFormManagerUtils::SimpleClose(const Engine::Ref<IGUIFormInfo>& formInfo, bool immediate) {
    SimpleCloseParams params;
    params.formInfo = formInfo;
    params.immediate = immediate;
    SimpleClose(params);
}

void GUIFormManagerUtils::SimpleClose(const SimpleCloseParams& params) {
    const Engine::Ref<IGUILayer> layer = LayerOf(params.guiLayer, params.formInfo);
    const GUIFormRecordPtr record = layer ? FindRecord(*layer, params.formInfo) : nullptr;
    // A record in None counts as closed already, so the callback runs before this method returns.
    // A Hiding one still goes to CloseForm.
    if (record == nullptr || record->formState() == GUILayerFormState::None) {
        if (params.callback) params.callback();
        return;
    }
    CloseGUIFormParams close;
    // The close names one record by id: if the layer holds several for this info, only the first
    // found is closed.
    close.id = record->id();
    close.immediate = params.immediate;
    auto callback = params.callback;
    layer->CloseForm(close, [callback](const CloseGUIFormResult&) {
        if (callback) callback();
    });
}

GUIFormRecordPtr GUIFormManagerUtils::FindRecord(const IGUILayer& layer, const Engine::Ref<IGUIFormInfo>& formInfo) {
    // Infos are compared by address, so two infos with equal contents are different forms. The raw
    // pointer is enough because the predicate runs only during this call.
    const IGUIFormInfo* info = formInfo.get();
    return FindRecord(layer, [info](const IGUIFormRecord& record) { return record.formInfo().get() == info; });
}

GUIFormRecordPtr GUIFormManagerUtils::FindRecord(const IGUILayer& layer,
                                                 const std::function<bool(const IGUIFormRecord&)>& predicate) {
    auto records = Pooling::ListPoolUtils::Get<GUIFormRecordPtr>();
    layer.GetRecords(*records);
    for (const GUIFormRecordPtr& record : *records) {
        if (record != nullptr && predicate(*record)) return record;
    }
    return nullptr;
}

GUIFormRecordPtr GUIFormManagerUtils::FindRecord(const Engine::Ref<IGUIFormInfo>& formInfo) {
    const Engine::Ref<IGUILayer> layer = LayerOf({}, formInfo);
    return layer ? FindRecord(*layer, formInfo) : nullptr;
}

Engine::Ref<GUIForm> GUIFormManagerUtils::FindFormInstance(const IGUILayer& layer,
                                                           const Engine::Ref<IGUIFormInfo>& formInfo) {
    const GUIFormRecordPtr record = FindRecord(layer, formInfo);
    return record != nullptr ? record->formInstance() : Engine::Ref<GUIForm>();
}

Engine::Ref<GUIForm> GUIFormManagerUtils::FindFormInstance(const Engine::Ref<IGUIFormInfo>& formInfo) {
    const GUIFormRecordPtr record = FindRecord(formInfo);
    return record != nullptr ? record->formInstance() : Engine::Ref<GUIForm>();
}

bool GUIFormManagerUtils::IsActiveForm(const Engine::Ref<IGUIFormInfo>& formInfo) {
    const GUIFormRecordPtr record = FindRecord(formInfo);
    return record != nullptr && record->formState() != GUILayerFormState::None;
}

void GUIFormManagerUtils::RestartAppearance(GUIForm& form, bool immediate) {
    // Tested again after hiding, since that can run code that destroys the form; the plain
    // reference would then dangle.
    const Engine::Ref<GUIForm> live(&form);
    form.Hide(true);
    if (live) form.Show(immediate);
}

void GUIFormManagerUtils::RestartViews(GUIForm& form) {
    const Engine::Ref<GUIForm> live(&form);
    GUIFormUtils::HideViews(form);
    if (live) GUIFormUtils::ShowViews(form);
}

}  // namespace Corvel::Forms
