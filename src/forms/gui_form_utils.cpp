/*
 * Passes calls to a form's views and gives savable views their own part of the form's data.
 * Showing and hiding reach every live view, while arguments and data reach only views that
 * implement the matching interface. Loading and saving both go through GetViewData, so a view
 * finds its data again under the same code.
 */
#include "forms/gui_form_utils.h"

#include <typeinfo>

#include "core/json/json_values_utils.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/type.h"

namespace Corvel::Forms {

void GUIFormUtils::SendMessageToViews(IGUIForm& form, const std::function<void(IGUIView&)>& action) {
    for (const Engine::Ref<IGUIView>& view : form.GetViews()) {
        if (IGUIView* live = view.get()) action(*live);
    }
}

void GUIFormUtils::ShowViews(IGUIForm& form) {
    SendMessageToViews(form, [](IGUIView& view) { view.Show(); });
}

void GUIFormUtils::HideViews(IGUIForm& form) {
    SendMessageToViews(form, [](IGUIView& view) { view.Hide(); });
}

void GUIFormUtils::SetViewsParams(IGUIForm& form, const GUIFormArgArrayPtr& argArray) {
    if (argArray == nullptr) return;
    SendMessageToViews<IGUIViewParamsHandler>(form,
                                              [&argArray](IGUIViewParamsHandler& view) { view.OnParams(argArray); });
}

void GUIFormUtils::LoadViewsData(IGUIForm& form, const Json::HashPtr& data) {
    SendMessageToViews<IGUIViewSavable>(form,
                                        [&data](IGUIViewSavable& view) { view.OnLoadData(GetViewData(view, data)); });
}

void GUIFormUtils::SaveViewsData(IGUIForm& form, const Json::HashPtr& data) {
    SendMessageToViews<IGUIViewSavable>(form,
                                        [&data](IGUIViewSavable& view) { view.OnSaveData(GetViewData(view, data)); });
}

// The code is a storage key: renaming the view or its registered type makes data saved earlier
// unreachable. Views of one form that share both name and class also share one child.
std::string GUIFormUtils::GetDataCode(const IGUIView& view) { return view.name() + "." + GetClassName(view); }

Json::HashPtr GUIFormUtils::GetViewData(const IGUIView& view, const Json::HashPtr& data) {
    return Json::JsonValuesUtils::GetChildOrCreate<Json::Hash>(data, GetDataCode(view));
}

std::string GUIFormUtils::GetClassName(const IGUIView& view) {
    // On a reference to a polymorphic object typeid gives the runtime class, not IGUIView.
    const std::type_info& dynamic = typeid(view);
    if (const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(dynamic)) {
        if (const auto* type = static_cast<const Engine::Reflect::Type*>(identity->descriptor)) {
            return std::string(type->Name());
        }
        // Known to the engine but without a descriptor: "Corvel::GUIFrame" has its last "::" at 6,
        // so the text from 8 on, "GUIFrame", is returned.
        const std::string_view name = identity->name;
        const size_t colon = name.rfind("::");
        return std::string(colon == std::string_view::npos ? name : name.substr(colon + 2));
    }
    // The standard leaves this text to the implementation, so it can differ between compilers.
    return dynamic.name();
}

}  // namespace Corvel::Forms
