/*
 * Keeps the forms that other forms ask for open, by comparing two sets. GetActiveForms collects
 * what the current records want, and UpdateRelations compares that with activeForms, the set kept
 * from the update before. RemoveForm and AddForm then carry out the difference through the layer
 * registered for each info.
 */
#include "forms/gui_form_relation_manager.h"

#include "core/pooling/list_pool_utils.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"

namespace Corvel::Forms {

Engine::HashSet<Engine::Ref<IGUIFormInfo>> GUIFormRelationManager::GetActiveForms() const {
    Engine::HashSet<Engine::Ref<IGUIFormInfo>> wanted;
    auto records = Pooling::ListPoolUtils::Get<GUIFormRecordPtr>();
    for (const Engine::Ref<IGUILayer>& layer : GUIFormManager::layers()) {
        if (!layer) continue;
        layer->GetRecords(*records);
        for (const GUIFormRecordPtr& record : *records) {
            const Engine::Ref<IGUIFormInfo> info = record->formInfo();
            // The cast gives null both for a record without an info and for an info that relates
            // to no others.
            const auto* relations = dynamic_cast<const IGUIRelations*>(info.get());
            if (relations == nullptr) continue;
            // Being a set, it lists a form wanted by two records once, and the form stays wanted
            // until neither asks for it.
            for (const Engine::Ref<IGUIFormInfo>& related : relations->relations()) wanted.Add(related);
        }
    }
    return wanted;
}

void GUIFormRelationManager::UpdateRelations() {
    Engine::HashSet<Engine::Ref<IGUIFormInfo>> wanted = GetActiveForms();
    // With {A, B} before and {B, C} wanted, A is closed, C is opened and B is left alone. The copy
    // keeps the loops independent of the member while layers run their own code.
    const Engine::HashSet<Engine::Ref<IGUIFormInfo>> previous = activeForms;
    for (const Engine::Ref<IGUIFormInfo>& info : previous) {
        if (!wanted.Contains(info)) RemoveForm(info);
    }
    for (const Engine::Ref<IGUIFormInfo>& info : wanted) {
        if (!previous.Contains(info)) AddForm(info);
    }
    activeForms = std::move(wanted);
}

void GUIFormRelationManager::AddForm(const Engine::Ref<IGUIFormInfo>& info) {
    const Engine::Ref<IGUILayer> layer = info ? GUIFormManager::GetLayer(info->layer()) : Engine::Ref<IGUILayer>();
    if (!layer) return;
    OpenGUIFormParams params;
    params.formInfo = info;
    layer->OpenForm(params, nullptr);
}

void GUIFormRelationManager::RemoveForm(const Engine::Ref<IGUIFormInfo>& info) {
    const Engine::Ref<IGUILayer> layer = info ? GUIFormManager::GetLayer(info->layer()) : Engine::Ref<IGUILayer>();
    if (!layer) return;
    const GUIFormRecordPtr record = GUIFormManagerUtils::FindRecord(*layer, info);
    // The form may have been closed by other means since the last update.
    if (record == nullptr) return;
    CloseGUIFormParams params;
    params.id = record->id();
    layer->CloseForm(params, nullptr);
}

}  // namespace Corvel::Forms
