/*
 * Each show hands C_Timer to RestartRoutine; when the wait is over, the routine calls the virtual
 * OnTimer, which closes the GUIPopup on the same node.
 */
#include "widgets/popups/gui_popup_hide_on_timer.h"

#include "core/jobs/behaviour_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "forms/gui_frame.h"

namespace Corvel::Brolt {

void GUIPopupHideOnTimer::OnShow() { Utils::BehaviourUtils::RestartRoutine(*this, &GUIPopupHideOnTimer::C_Timer); }

Engine::Routine GUIPopupHideOnTimer::C_Timer() {
    co_yield Engine::Yield::Seconds(time);
    OnTimer();
}

void GUIPopupHideOnTimer::OnTimer() {
    // Looked up when the wait ends, not at the show; a node without a popup is left alone.
    if (GUIPopup* popup = sceneNode().GetComponent<GUIPopup>()) popup->Close();
}

void GUIPopupHideOnTimer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIPopupHideOnTimer;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIPopupHideOnTimer")
        .Base<Forms::GUIView>()
        .Field("time", &T::time)
        .Method("C_Timer", &T::C_Timer, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt
