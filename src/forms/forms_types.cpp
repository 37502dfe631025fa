#include "forms/forms_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_layer_form_state.h"
#include "forms/gui_popup_info.h"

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

void RegisterFormTypes() {
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("Corvel.Forms", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        brolt.Enum<GUILayerFormState>("Corvel.Forms.GUILayerFormState")
            .Value("None", GUILayerFormState::None)
            .Value("Hiding", GUILayerFormState::Hiding)
            .Value("Showing", GUILayerFormState::Showing)
            .Value("Ready", GUILayerFormState::Ready);
        GUILayerInfo::DescribeType(brolt);
        BaseGUIFormInfo::DescribeType(brolt);
        GUIFormInfo::DescribeType(brolt);
        GUIPopupInfo::DescribeType(brolt);
        GUIFormManager::DescribeType(brolt);
    });
}

}  // namespace Forms

void GUIPopupInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUIPopupInfo>(module, "Corvel.GUIPopupInfo").Base<Forms::GUIFormInfo>();
}

}  // namespace Corvel
