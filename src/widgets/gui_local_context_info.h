#pragma once

#include "engine/core/ref.h"
#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The info of a local context form: always pooled, and in no layer.
class GUILocalContextInfo : public Forms::BaseGUIFormInfo, public virtual Forms::IGUIFormInfo {
public:
    bool pool() const override { return true; }
    Engine::Ref<Forms::IGUIFormLayerInfo> layer() const override { return {}; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
