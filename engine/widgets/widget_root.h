#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"

namespace Engine {

// The top of a widget tree: it maps a designed resolution to the screen. Its units are
// virtual pixels; activeHeight of them span the screen's height.
class WidgetRoot : public Behaviour {
public:
    enum class Scaling : int32_t { Flexible, Constrained, ConstrainedOnMobiles };

    Scaling scalingStyle() const { return scalingStyle_; }
    void set_scalingStyle(Scaling value) { scalingStyle_ = value; }
    int32_t manualWidth() const { return manualWidth_; }
    void set_manualWidth(int32_t value) { manualWidth_ = value; }
    int32_t manualHeight() const { return manualHeight_; }
    void set_manualHeight(int32_t value) { manualHeight_ = value; }
    bool fitWidth() const { return fitWidth_; }
    void set_fitWidth(bool value) { fitWidth_ = value; }
    bool fitHeight() const { return fitHeight_; }
    void set_fitHeight(bool value) { fitHeight_ = value; }
    int32_t minimumHeight() const { return minimumHeight_; }
    void set_minimumHeight(int32_t value) { minimumHeight_ = value; }
    int32_t maximumHeight() const { return maximumHeight_; }
    void set_maximumHeight(int32_t value) { maximumHeight_ = value; }

    // The virtual height of the screen, by the scaling style.
    int32_t activeHeight() const;
    // Virtual pixels per screen pixel.
    float pixelSizeAdjustment() const;

    // Keeps the node's scale at 2 ÷ activeHeight while an orthographic widget camera draws
    // its layer, so that the root's height spans the camera's 2 units.
    void UpdateScale();

    // The live roots in creation order.
    static const std::vector<WidgetRoot*>& roots();
    // Raised once in the frame the screen's size changes.
    static inline Event<> onScreenResize;

    static void DescribeType(Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Desktops have no mobile style: ConstrainedOnMobiles scales as Flexible here.
    Scaling scalingStyle_ = Scaling::Constrained;
    int32_t manualWidth_ = 1920;
    int32_t manualHeight_ = 1080;
    bool fitWidth_ = false;
    bool fitHeight_ = true;
    int32_t minimumHeight_ = 480;
    int32_t maximumHeight_ = 2160;
};

}  // namespace Engine
