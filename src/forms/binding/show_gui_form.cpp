/*
 * Opens forms from references and bound properties set in the scene. ShowGUIForm resolves the
 * form, then the layer, and asks that layer to open it; ShowContextForm fills the parameters for
 * ContextFormUtils and picks a close event. Both take their arguments from BuildArgs, which reads
 * the properties once per call, so later changes do not reach a form's array.
 */
#include "forms/binding/show_gui_form.h"

#include <memory>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "forms/gui_form_manager.h"
#include "forms/i_gui_layer.h"

namespace Corvel::Forms::Binding {

namespace {

using Forms::ContextForms::IContextFormCloseEvent;

// The close event of a component: asked while the component lives, then never closes.
class ComponentCloseEvent final : public IContextFormCloseEvent {
public:
    explicit ComponentCloseEvent(IContextFormCloseEvent& component) : _component(&component) {}
    bool NeedClose() override {
        // Resolved at each question, as this object can outlive the component. Once the component
        // is gone the answer stays false.
        IContextFormCloseEvent* live = _component.get();
        return live != nullptr && live->NeedClose();
    }

private:
    Engine::Ref<IContextFormCloseEvent> _component;
};

}  // namespace

GUIFormArgArrayPtr ShowGUIForm::BuildArgs(std::vector<ArgData>& args) {
    auto result = std::make_shared<GUIFormArgArray>();
    // Entries that share a key, such as two left at the default "Item", are all passed to Add in
    // order; nothing is merged here.
    for (ArgData& arg : args) result->Add(arg.key, Delegates::PropertyDelegateUtils::Get<Engine::Any>(arg.property));
    return result;
}

void ShowGUIForm::Show() {
    const Engine::Ref<IGUIFormInfo> formInfo = DB::DBItemReferenceUtils::Get<IGUIFormInfo>(&_formReference);
    if (!formInfo) {
        Engine::Log::Error("No form info", Engine::Ref<Engine::Object>(this));
        return;
    }
    Engine::Ref<IGUIFormLayerInfo> layerInfo = DB::DBItemReferenceUtils::Get<IGUIFormLayerInfo>(&_customLayerReference);
    // The custom layer wins, and the form's own layer is used only when the custom reference gives
    // nothing. Both may be null, which is why the error below falls back to an empty name.
    if (!layerInfo) layerInfo = formInfo->layer();
    const Engine::Ref<IGUILayer> layer = GUIFormManager::GetLayer(layerInfo);
    if (!layer) {
        Engine::Log::Error(Engine::Format("No module for layer \"{0}\"", layerInfo ? layerInfo->name() : std::string()),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    OpenGUIFormParams params;
    params.formInfo = formInfo;
    params.argArray = BuildArgs(_args);
    params.immediate = _immediate;
    if (IGUILayer* live = layer.get()) live->OpenForm(params, nullptr);
}

namespace ContextForms {

void ShowContextForm::Show() {
    using Forms::ContextForms::ContextFormUtils;
    ContextFormUtils::OpenParams params;
    params.guiFormInfo = DB::DBItemReferenceUtils::Get<IGUIFormInfo>(&formInfo);
    params.point = Delegates::PropertyDelegateUtils::Get<Engine::Ref<Engine::Transform>>(pointProperty);
    params.argArray = ShowGUIForm::BuildArgs(args);
    if (auto* own = sceneNode().GetComponent<IContextFormCloseEvent>()) {
        // The parameters want a shared pointer, but the component belongs to its node. The wrapper
        // is what gets shared, and it refers to the component without owning it.
        params.closeEvent = std::make_shared<ComponentCloseEvent>(*own);
    } else {
        params.closeEvent = std::make_shared<Forms::ContextForms::DefaultContextFormCloseEvent>(closeOptions);
    }
    params.parent = parent;
    ContextFormUtils::Show(params);
}

}  // namespace ContextForms

}  // namespace Corvel::Forms::Binding
