#pragma once

#include "engine/core/routine.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Closes the popup on its node `time` seconds of scaled game time after each show; the
// wait runs only while the node is active.
class GUIPopupHideOnTimer : public Forms::GUIView {
public:
    // Set from scene data.
    float time = 5.0f;

    Engine::Routine C_Timer();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    virtual void OnTimer();
};

}  // namespace Corvel::Brolt
