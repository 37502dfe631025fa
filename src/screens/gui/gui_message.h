#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/widgets/widget_label.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A floating effect message: the facade clones the template and sets `message`; when the
// clone wakes it counts `showTime` seconds of game time, then destroys its node; it shows the
// text when it starts.
// Its motion and look come from the template.
class GUIMessage : public Engine::Behaviour {
public:
    // Set from scene data.
    float showTime = 3.0f;
    std::string message;
    Engine::Ref<Engine::WidgetLabel> _messageLabel;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Routine C_DestroyLater(float seconds);
};

}  // namespace Corvel::Brolt
