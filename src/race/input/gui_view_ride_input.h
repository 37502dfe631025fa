#pragma once

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "race/input/i_ride_input_key.h"
#include "race/input/ride_input_key_info.h"
#include "widgets/buttons/gui_hold_button.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// An on-screen key of the race screen: feeds its key 1 while its hold button is held, or once
// after a click (the first read consumes the click, so a tap shorter than a physics step still
// counts). Listed as an input source while enabled.
class GUIViewRideInputKey : public Forms::Binding::GUIViewDataSource, public IRideInputKey {
public:
    Engine::Ref<RideInputKeyInfo> keyInfo;
    // Optional: without one only clicks count.
    Engine::Ref<Widgets::GUIHoldButton> button;
    // Set by a click, cleared by the next read; mutable since reading consumes it.
    mutable bool clicked = false;

    const RideInputKeyInfo* info() const override { return keyInfo.get(); }
    float value() const override { return pressed() ? 1.0f : 0.0f; }
    // A pending click (consumed here), else whether the button is held.
    bool pressed() const;
    void Click() { clicked = true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The device's tilt as a race key: the acceleration along x times `ratio` where the device has
// an accelerometer, 0 otherwise; unsmoothed. Listed as an input source while enabled.
class GUIViewRideInputAcceleration : public Forms::Binding::GUIViewDataSource, public IRideInputKey {
public:
    Engine::Ref<RideInputKeyInfo> keyInfo;
    float ratio = 1.0f;

    const RideInputKeyInfo* info() const override { return keyInfo.get(); }
    float value() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel::Brolt
