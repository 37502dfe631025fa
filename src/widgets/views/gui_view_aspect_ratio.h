#pragma once

#include "app/build_info.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The screen's aspect ratio (width / height) against the current build's limits, for
// layouts that must grow or shrink to fit. A limit of 0 is no limit; a screen of zero
// height has ratio 0.
class GUIViewAspectRatio : public Forms::Binding::GUIViewDataSource {
public:
    float currentAspectRatio() const;
    // The application's current build, or none.
    Engine::Ref<BuildInfo> buildInfo() const;
    float minAspectRatio() const;
    float maxAspectRatio() const;
    bool shouldIncrease() const;
    bool shouldDecrease() const;
    bool shouldResize() const { return shouldIncrease() || shouldDecrease(); }

    // Width / height of the screen; 0 for a screen of zero height.
    static float ScreenAspectRatio();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnScreenResize() { MarkAsChanged(); }

    Engine::Event<>::Handler _onScreenResize;
};

}  // namespace Corvel::Brolt
