#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "forms/gui_context_info.h"
#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// The form info of a popup (the popup layer's forms).
class GUIPopupInfo : public Forms::GUIFormInfo {
public:
    // Set from data: the context forms this popup keeps open while shown.
    std::vector<Engine::Ref<GUIContextInfo>> contexts;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
