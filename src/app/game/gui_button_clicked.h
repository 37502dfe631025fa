#pragma once

#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "forms/gui_form_info.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Runs its messages at a click on a node named `targetName` (exactly) and, when
// `targetForm` is set, inside a form whose data item it is.
class GUIButtonClicked : public Engine::Behaviour {
public:
    // Set from scene data.
    std::string targetName;
    Engine::Ref<Forms::GUIFormInfo> targetForm;
    std::vector<Delegates::MessageDelegate> messages;

    void OnGlobalClick(Engine::SceneNode& node);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    GlobalClickListener _clicks;
};

}  // namespace Corvel::Brolt
