/*
 * Gives bindings the screen's aspect ratio and its place between two limits, both worked out anew
 * at each read. While the component is enabled, a screen resize marks the source as changed;
 * nothing is cached here.
 */
#include "widgets/components/data_source_screen_aspect_ratio.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_root.h"
#include "widgets/views/gui_view_aspect_ratio.h"
#include "widgets/views/live_handler.h"

namespace Corvel::Brolt {

float DataSourceScreenAspectRatio::currrentAspectRatio() const { return GUIViewAspectRatio::ScreenAspectRatio(); }

float DataSourceScreenAspectRatio::aspectRatioProgress() const {
    // Equal limits would divide by zero below.
    if (minAspectRatio == maxAspectRatio) return 0.0f;
    // Limits 1 and 2 with a ratio of 1.5 give 0.5; reversed limits also work, as both differences
    // change sign.
    const float progress = (currrentAspectRatio() - minAspectRatio) / (maxAspectRatio - minAspectRatio);
    return std::clamp(progress, 0.0f, 1.0f);
}

void DataSourceScreenAspectRatio::OnEnable() {
    // The handler is kept because OnDisable needs it to unsubscribe.
    _onScreenResize =
        Engine::WidgetRoot::onScreenResize.Add(LiveHandler(*this, &DataSourceScreenAspectRatio::OnScreenResize));
}

void DataSourceScreenAspectRatio::OnDisable() { Engine::WidgetRoot::onScreenResize.Remove(_onScreenResize); }

void DataSourceScreenAspectRatio::DescribeType(Engine::Reflect::Module& module) {
    using T = DataSourceScreenAspectRatio;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataSourceScreenAspectRatio")
        .Base<Binding::DataSource>()
        .Field("minAspectRatio", &T::minAspectRatio)
        .Field("maxAspectRatio", &T::maxAspectRatio)
        .Property("currrentAspectRatio", &T::currrentAspectRatio)
        .Property("aspectRatioProgress", &T::aspectRatioProgress);
}

}  // namespace Corvel::Brolt
