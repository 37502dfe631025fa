#pragma once

#include "binding/data_source.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The screen's aspect ratio (width / height, 0 for a screen of zero height) and where it
// lies between two limits, for bindings; told again at every screen resize.
class DataSourceScreenAspectRatio : public Binding::DataSource {
public:
    // Set from scene data.
    float minAspectRatio = 0.0f;
    float maxAspectRatio = 0.0f;

    float currrentAspectRatio() const;
    // (current − min) / (max − min) within [0, 1]; 0 when the limits are equal.
    float aspectRatioProgress() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnScreenResize() { MarkAsChanged(); }

    Engine::Event<>::Handler _onScreenResize;
};

}  // namespace Corvel::Brolt
