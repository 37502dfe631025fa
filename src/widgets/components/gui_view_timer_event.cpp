/*
 * Delays a set of messages with one routine that a start or a show begins afresh and that waits
 * out the time before invoking anything. Hiding needs no cancel here, because the routine asks
 * whether the view is shown only after its wait.
 */
#include "widgets/components/gui_view_timer_event.h"

#include "core/jobs/behaviour_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "forms/binding/gui_view_events.h"

namespace Corvel::Brolt {

void GUIViewTimerEvent::Start() { RestartTimer(); }

void GUIViewTimerEvent::OnShow() {
    // The base class's show may run code that destroys this component, so the timer is restarted
    // only if the handle still holds.
    const Engine::Ref<GUIViewTimerEvent> alive(this);
    GUIViewDataSource::OnShow();
    if (alive) RestartTimer();
}

void GUIViewTimerEvent::RestartTimer() { Utils::BehaviourUtils::RestartRoutine(*this, &GUIViewTimerEvent::C_Timer); }

void GUIViewTimerEvent::StopTimer() { Utils::BehaviourUtils::StopRoutine(*this, &GUIViewTimerEvent::C_Timer); }

Engine::Routine GUIViewTimerEvent::C_Timer() {
    co_yield Engine::Yield::Seconds(time);
    if (showed()) Forms::Binding::InvokeMessages(*this, messages);
}

void GUIViewTimerEvent::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewTimerEvent;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewTimerEvent")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("messages", &T::messages)
        .Field("time", &T::time)
        .Method("RestartTimer", &T::RestartTimer)
        .Method("StopTimer", &T::StopTimer)
        .Method("C_Timer", &T::C_Timer, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt
