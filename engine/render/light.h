/*
 * Holds the settings of one light and a hook for changes of its node's active state. The setters
 * store what they are given, without clamping it or telling anyone, so a new value takes effect
 * when something next reads it. RenderWorld is a friend and can reach the private fields directly.
 */
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/render/render_enums.h"

namespace Engine {

// A light source; it shines while enabled on an active node.
class Light final : public Behaviour {
public:
    LightType type() const { return type_; }
    void set_type(LightType value) { type_ = value; }
    const Color& color() const { return color_; }
    void set_color(const Color& value) { color_ = value; }
    float intensity() const { return intensity_; }
    void set_intensity(float value) { intensity_ = value; }
    float range() const { return range_; }
    void set_range(float value) { range_ = value; }
    float spotAngle() const { return spotAngle_; }
    void set_spotAngle(float value) { spotAngle_ = value; }
    LightShadows shadows() const { return shadows_; }
    void set_shadows(LightShadows value) { shadows_ = value; }
    float shadowStrength() const { return shadowStrength_; }
    void set_shadowStrength(float value) { shadowStrength_ = value; }
    int32_t cullingMask() const { return cullingMask_; }
    void set_cullingMask(int32_t value) { cullingMask_ = value; }
    LightRenderMode renderMode() const { return renderMode_; }
    void set_renderMode(LightRenderMode value) { renderMode_ = value; }

    static void DescribeType(Reflect::Module& module);

protected:
    void OnActiveInHierarchyChanged(bool active) override;

private:
    // Needed for worldIndex_, which has no accessor.
    friend class RenderWorld;

    LightType type_ = LightType::Point;
    Color color_ = Color::white;
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 1.0f;
    // -1 has all 32 bits set, so a new light leaves no bit of the mask out.
    int32_t cullingMask_ = -1;
    LightRenderMode renderMode_ = LightRenderMode::Auto;
    // Starts at -1, a value no real index can take, so a fresh light differs from one that has
    // been given a place.
    int32_t worldIndex_ = -1;
};

}  // namespace Engine
