#pragma once

#include <functional>
#include <string>

#include "core/json/hash.h"
#include "engine/core/ref.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_view.h"

namespace Corvel::Forms {

// Messages to a form's views, in view order. Each walks a copy of the view list and
// skips views destroyed meanwhile.
class GUIFormUtils {
public:
    GUIFormUtils() = delete;

    template <typename T>
    static void SendMessageToViews(IGUIForm& form, const std::function<void(T&)>& action) {
        for (const Engine::Ref<IGUIView>& view : form.GetViews()) {
            if (auto* typed = dynamic_cast<T*>(view.get())) action(*typed);
        }
    }
    static void SendMessageToViews(IGUIForm& form, const std::function<void(IGUIView&)>& action);
    static void ShowViews(IGUIForm& form);
    static void HideViews(IGUIForm& form);
    // Nothing for none.
    static void SetViewsParams(IGUIForm& form, const GUIFormArgArrayPtr& argArray);
    // Each savable view reads (writes) the child of `data` under its data code, created
    // empty when missing.
    static void LoadViewsData(IGUIForm& form, const Json::HashPtr& data);
    static void SaveViewsData(IGUIForm& form, const Json::HashPtr& data);
    // The view's name, ".", and the simple name of its class's registered type
    // ("Content.GUIViewSelectionController").
    static std::string GetDataCode(const IGUIView& view);
    static Json::HashPtr GetViewData(const IGUIView& view, const Json::HashPtr& data);
    // The simple name of the view's class: its registered type's name, or the last part
    // of its C++ name for a class that was never registered.
    static std::string GetClassName(const IGUIView& view);
};

}  // namespace Corvel::Forms
