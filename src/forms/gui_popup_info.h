#pragma once

#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// The form info of a popup (the popup layer's forms). The context forms a popup keeps
// open come with the context counting.
class GUIPopupInfo : public Forms::GUIFormInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
