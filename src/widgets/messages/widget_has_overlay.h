#pragma once

#include <cstdint>

#include "binding/data_source.h"
#include "engine/math/vector3.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Whether any visible panel covers `depth`: an enabled live panel at that depth or above,
// with an alpha above 0 and at least one widget. Checked every frame; the receivers are
// told only when the answer changes.
class WidgetHasOverlay : public Binding::DataSource {
public:
    // Set from scene data.
    int32_t depth = 0;

    bool hasOverlay() const { return _hasOverlay; }
    // The answer now, without storing it.
    bool FindOverlay() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;

private:
    bool _hasOverlay = false;
};

// A thumb's point along a line, for bindings: `position` = from + (to − from) × value within
// [0, 1]. Changes of `value` of 1e-4 or less are ignored.
class GUIThumb : public Binding::DataSource {
public:
    // Set from scene data.
    Engine::Vector3 from;
    Engine::Vector3 to;

    float value() const { return _value; }
    void set_value(float value);
    Engine::Vector3 position() const;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    float _value = 0.0f;
};

}  // namespace Corvel::Brolt
