#pragma once

#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// The info of a context form: an overlay kept open while a shown frame or popup lists it.
class GUIContextInfo : public Forms::GUIFormInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
