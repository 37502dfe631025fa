#pragma once

#include <string>
#include <vector>

#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_frame.h"
#include "forms/gui_popup_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Widgets {

// Opens its frame at a click, with one argument per property read at that moment.
class GUIButtonFrame : public Engine::Behaviour {
public:
    struct PropertyData {
        std::string name;
        Delegates::PropertyDelegate property;
    };

    // Set from scene data.
    Engine::Ref<GUIFrameInfo> target;
    bool immediate = false;
    std::vector<PropertyData> properties;

    // Nothing while any form is showing or hiding.
    void Show();
    // The click message.
    void OnClick() { Show(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// Shows its popup at a click, with one argument per property read at that moment. A popup
// that is already open only gets the new arguments.
class GUIButtonPopup : public Engine::Behaviour {
public:
    struct PropertyData {
        std::string name;
        Delegates::PropertyDelegate property;
    };

    // Set from scene data.
    Engine::Ref<GUIPopupInfo> target;
    bool immediate = false;
    std::vector<PropertyData> properties;

    // Nothing while any form is showing or hiding.
    void Show();
    void OnClick() { Show(); }

    // Ready: the open popup's views get `args` and are refreshed. Showing: nothing.
    // Otherwise (no record, None, Hiding) it is opened.
    static void ShowPopup(const Engine::Ref<GUIPopupInfo>& popupInfo, bool immediate, Forms::GUIFormArgArrayPtr args);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

}  // namespace Corvel::Widgets
