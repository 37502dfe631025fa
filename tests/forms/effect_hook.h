#pragma once

#include <cstdint>
#include <functional>

#include "forms/effects/gui_effect_base.h"

namespace EffectTestSupport {

// Counts its poses and runs a callback at each, once armed.
class Hook : public Corvel::Effects::GUIEffect {
public:
    int32_t poses = 0;
    std::function<void()> onPose;

protected:
    void SetNormalizedTime(float /*time*/) override {
        ++poses;
        if (onPose) onPose();
    }
};

}  // namespace EffectTestSupport
