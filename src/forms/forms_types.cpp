#include "forms/forms_types.h"

#include "app/localization_types.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "forms/binding/forms_binding_types.h"
#include "forms/components/form_reference_fitting.h"
#include "forms/components/gui_framework_components.h"
#include "forms/components/gui_texture_info.h"
#include "forms/effects/effects_types.h"
#include "forms/extended/gui_back_component.h"
#include "forms/gui_base_layer.h"
#include "forms/gui_context_info.h"
#include "forms/gui_contexts.h"
#include "forms/gui_default_layer.h"
#include "forms/gui_events.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_relation_manager.h"
#include "forms/gui_frame.h"
#include "forms/gui_frames.h"
#include "forms/gui_layer_form_state.h"
#include "forms/gui_popup_info.h"
#include "forms/gui_stack_layer.h"
#include "forms/gui_start_frame.h"
#include "forms/gui_view.h"
#include "forms/lists/lists_types.h"
#include "forms/selection_types.h"

namespace Corvel {

namespace Reflect = Engine::Reflect;

namespace Forms {

void GUILayerInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUILayerInfo>(module, "Corvel.Forms.GUILayerInfo").Base<DB::DBItem>();
}

void BaseGUIFormInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<BaseGUIFormInfo>(module, "Corvel.Forms.BaseGUIFormInfo").Base<DB::DBItem>();
}

void GUIFormInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUIFormInfo>(module, "Corvel.Forms.GUIFormInfo")
        .Base<BaseGUIFormInfo>()
        .Field("pool", &GUIFormInfo::pool_)
        .Field("layer", &GUIFormInfo::layer_);
}

void GUIFormManager::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIFormManager>(module, "Corvel.Forms.GUIFormManager").Base<Engine::Behaviour>();
}

void GUIView::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIView>(module, "Corvel.Forms.GUIView")
        .Base<Engine::Behaviour>()
        .Interface<IGUIView>()
        .Field("priority", &GUIView::priority_);
}

void BaseGUIForm::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<BaseGUIForm>(module, "Corvel.Forms.BaseGUIForm")
        .Base<Engine::Behaviour>()
        .Interface<IGUIForm>()
        .Field("dynamicGroup", &BaseGUIForm::dynamicGroup);
}

void GUIForm::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIForm>(module, "Corvel.Forms.GUIForm").Base<BaseGUIForm>();
}

void GUIBaseLayer::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIBaseLayer>(module, "Corvel.Forms.GUIBaseLayer")
        .Base<Engine::Behaviour>()
        .Interface<IGUILayer>()
        .Field("layerReference", &GUIBaseLayer::layerReference);
}

void GUIDefaultLayer::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIDefaultLayer>(module, "Corvel.Forms.GUIDefaultLayer")
        .Base<GUIBaseLayer>()
        .Field("loadTemplateImmediate", &GUIDefaultLayer::loadTemplateImmediate);
}

void GUIStackLayer::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIStackLayer>(module, "Corvel.Forms.GUIStackLayer").Base<GUIDefaultLayer>();
}

void GUISimpleLayer::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUISimpleLayer>(module, "Corvel.Forms.GUISimpleLayer").Base<GUIBaseLayer>();
}

void GUIFormRelationManager::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIFormRelationManager>(module, "Corvel.Forms.GUIFormRelationManager")
        .Base<Engine::Behaviour>();
}

void RegisterFormTypes() {
    Reflect::RegisterEngineTypes();
    // The form and layer items are item-database records, bound through the item translators.
    DB::RegisterLocalizationTypes();
    Reflect::Registry::RegisterLibrary("Corvel.Forms", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        brolt.Enum<GUILayerFormState>("Corvel.Forms.GUILayerFormState")
            .Value("None", GUILayerFormState::None)
            .Value("Hiding", GUILayerFormState::Hiding)
            .Value("Showing", GUILayerFormState::Showing)
            .Value("Ready", GUILayerFormState::Ready);
        brolt.Enum<GUIFormState>("Corvel.Forms.GUIFormState")
            .Value("None", GUIFormState::None)
            .Value("Showed", GUIFormState::Showed)
            .Value("Hided", GUIFormState::Hided)
            .Value("Showing", GUIFormState::Showing)
            .Value("Hiding", GUIFormState::Hiding);
        brolt.Interface<IGUIView>("Corvel.Forms.IGUIView");
        brolt.Interface<IGUIForm>("Corvel.Forms.IGUIForm");
        brolt.Interface<IGUILayer>("Corvel.Forms.IGUILayer");
        GUILayerInfo::DescribeType(brolt);
        BaseGUIFormInfo::DescribeType(brolt);
        GUIFormInfo::DescribeType(brolt);
        GUIContextInfo::DescribeType(brolt);
        GUIPopupInfo::DescribeType(brolt);
        GUIFormManager::DescribeType(brolt);
        GUIView::DescribeType(brolt);
        BaseGUIForm::DescribeType(brolt);
        GUIForm::DescribeType(brolt);
        GUIBaseLayer::DescribeType(brolt);
        GUIDefaultLayer::DescribeType(brolt);
        GUIStackLayer::DescribeType(brolt);
        GUISimpleLayer::DescribeType(brolt);
        GUIFormRelationManager::DescribeType(brolt);
        Brolt::GUIEvents::DescribeType(brolt);
        Extended::GUIBackComponent::DescribeType(brolt);
        Extended::BackFormMessage::DescribeType(brolt);
        Extended::CloseFormMessage::DescribeType(brolt);
        Extended::GUICloseRootFormButton::DescribeType(brolt);
        Extended::AppExitButton::DescribeType(brolt);
    });
    Binding::RegisterFormBindingTypes();
    // Frames, popups and contexts stand on the binding views.
    Reflect::Registry::RegisterLibrary("Corvel.Forms.Frames", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIFrameInfo::DescribeType(brolt);
        GUIViewFrame::DescribeType(brolt);
        GUIFrame::DescribeType(brolt);
        GUIPopup::DescribeType(brolt);
        GUIContext::DescribeType(brolt);
        GUIFrames::DescribeType(brolt);
        GUIPopups::DescribeType(brolt);
        GUIContexts::DescribeType(brolt);
        GUIStartFrame::DescribeType(brolt);
        GUIBehaviour::DescribeType(brolt);
        GUIFrameLoginWindow::DescribeType(brolt);
        GUIFrameRideLevelFilterSelection::DescribeType(brolt);
        GUICustomForm::DescribeType(brolt);
        GUIViewBoolState::DescribeType(brolt);
        GUIViewDBItems::DescribeType(brolt);
        GUIButtonUrl::DescribeType(brolt);
        GUIEnableMessage::DescribeType(brolt);
        GUITextureData::DescribeType(brolt);
        GUITextureAtlasInfo::DescribeType(brolt);
        GUITextureInfo::DescribeType(brolt);
        CanvasUI::Reference::FormReferenceAnchor::DescribeType(brolt);
        CanvasUI::Reference::FormReferenceStretch::DescribeType(brolt);
    });
    Lists::RegisterListTypes();
    // Selection among lists' items, and the small bound sources beside it.
    RegisterSelectionTypes();
    Corvel::Effects::RegisterEffectTypes();
}

}  // namespace Forms

void Brolt::GUIEvents::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIEvents>(module, "Corvel.Brolt.GUIEvents").Base<Engine::Behaviour>();
}

namespace Extended {

void GUIBackComponent::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIBackComponent>(module, "Corvel.Extended.GUIBackComponent").Base<Engine::Behaviour>();
}

void BackFormMessage::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<BackFormMessage>(module, "Corvel.Extended.BackFormMessage")
        .Base<Engine::Behaviour>()
        .Field("messages", &BackFormMessage::messages);
}

void CloseFormMessage::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CloseFormMessage>(module, "Corvel.Extended.CloseFormMessage")
        .Base<Engine::Behaviour>()
        .Field("messages", &CloseFormMessage::messages);
}

void GUICloseRootFormButton::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUICloseRootFormButton>(module, "Corvel.Extended.GUICloseRootFormButton")
        .Base<Engine::Behaviour>()
        .Method("Close", &GUICloseRootFormButton::Close)
        .Method("Back", &GUICloseRootFormButton::Back);
}

void AppExitButton::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<AppExitButton>(module, "Corvel.Extended.AppExitButton")
        .Base<Engine::Behaviour>()
        .Method("Exit", &AppExitButton::Exit);
}

}  // namespace Extended

void GUIPopupInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUIPopupInfo>(module, "Corvel.GUIPopupInfo")
        .Base<Forms::GUIFormInfo>()
        .Field("contexts", &GUIPopupInfo::contexts);
}

}  // namespace Corvel
