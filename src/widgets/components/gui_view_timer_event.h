#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/routine.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Runs its messages `time` seconds of scaled game time after it was shown, if it is still
// shown then. Each show starts the wait again from zero.
class GUIViewTimerEvent : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> messages;
    float time = 0.0f;

    // Stops a pending wait and starts a new one.
    void RestartTimer();
    // Cancels a pending wait.
    void StopTimer();

    Engine::Routine C_Timer();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnShow() override;
};

}  // namespace Corvel::Brolt
