/*
 * Compares the screen's width-to-height ratio with the limits in the app's build info and tells
 * bindings whether it is too narrow or too wide. The ratio and limits are worked out again at each
 * read, and the view listens for screen resizes only between OnEnable and OnDisable.
 */
#include "widgets/views/gui_view_aspect_ratio.h"

#include "app/app.h"
#include "engine/core/component_factory.h"
#include "engine/device/device.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_root.h"
#include "widgets/views/live_handler.h"

namespace Corvel::Brolt {

float GUIViewAspectRatio::ScreenAspectRatio() {
    const auto height = static_cast<float>(Engine::Device::screenHeight());
    // Avoids a division by zero while the screen has no height.
    if (height == 0.0f) return 0.0f;
    // Both sizes are floats by now, so the fraction is kept: 1920 by 1080 gives about 1.78.
    return static_cast<float>(Engine::Device::screenWidth()) / height;
}

float GUIViewAspectRatio::currentAspectRatio() const { return ScreenAspectRatio(); }

Engine::Ref<BuildInfo> GUIViewAspectRatio::buildInfo() const {
    const App* app = App::instance();
    // Empty while there is no app; the limits below then read as 0.
    return app != nullptr ? app->buildInfo() : Engine::Ref<BuildInfo>();
}

float GUIViewAspectRatio::minAspectRatio() const {
    const BuildInfo* build = buildInfo().get();
    return build != nullptr ? build->minAspectRatio : 0.0f;
}

float GUIViewAspectRatio::maxAspectRatio() const {
    const BuildInfo* build = buildInfo().get();
    return build != nullptr ? build->maxAspectRatio : 0.0f;
}

bool GUIViewAspectRatio::shouldIncrease() const {
    const float limit = minAspectRatio();
    // A limit of 0 or less means no limit. With a minimum of 1.5, a 1024 by 768 screen (about
    // 1.33) gives true; a ratio equal to the limit gives false.
    return limit > 0.0f && currentAspectRatio() < limit;
}

bool GUIViewAspectRatio::shouldDecrease() const {
    const float limit = maxAspectRatio();
    // With a maximum of 2, a 2400 by 1080 screen (about 2.22) gives true.
    return limit > 0.0f && currentAspectRatio() > limit;
}

void GUIViewAspectRatio::OnEnable() {
    // The returned handle is kept because OnDisable needs it to remove this same subscription.
    _onScreenResize = Engine::WidgetRoot::onScreenResize.Add(LiveHandler(*this, &GUIViewAspectRatio::OnScreenResize));
}

void GUIViewAspectRatio::OnDisable() { Engine::WidgetRoot::onScreenResize.Remove(_onScreenResize); }

void GUIViewAspectRatio::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewAspectRatio;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewAspectRatio")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("currentAspectRatio", &T::currentAspectRatio)
        .Property("buildInfo", &T::buildInfo)
        .Property("minAspectRatio", &T::minAspectRatio)
        .Property("maxAspectRatio", &T::maxAspectRatio)
        .Property("shouldIncrease", &T::shouldIncrease)
        .Property("shouldDecrease", &T::shouldDecrease)
        .Property("shouldResize", &T::shouldResize);
}

}  // namespace Corvel::Brolt
