/*
 * Holds the stateless arithmetic behind the gradient effects. An angle becomes a direction, which
 * may be corrected for the rectangle's proportions and is then built into a matrix that maps
 * points to gradient coordinates. The remaining functions blend colours or whole vertices by such
 * coordinates.
 */
#include "widgets/canvas_ui/mesh_effects/ui_gradient_utils.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::UIGradient {

Engine::Vector2 UIGradientUtils::RotationDir(float angle) {
    const float radians = angle * 0.017453292f;
    return {std::cos(radians), std::sin(radians)};
}

Engine::Vector2 UIGradientUtils::CompensateAspectRatio(const Engine::Rect& rect, const Engine::Vector2& dir) {
    // Scales x by height over width, then restores unit length: on a 200 by 100 rectangle, (0.707,
    // 0.707) becomes about (0.447, 0.894).
    const Engine::Vector2 d(dir.x * rect.height / rect.width, dir.y);
    const float length = std::sqrt(Engine::Vector2::SqrMagnitude(d));
    if (length > 1e-5f) return d / length;
    return {};
}

UIGradientUtils::Matrix2x3 UIGradientUtils::LocalPositionMatrix(const Engine::Rect& rect, const Engine::Vector2& dir) {
    const float w = rect.width;
    const float h = rect.height;
    // x and y are the rectangle's centre in units of its size; the offsets m02 and m12 use them to
    // send that centre to (0.5, 0.5). Width and height are divisors and must not be zero.
    const float x = rect.xMin() / w + 0.5f;
    const float y = rect.yMin() / h + 0.5f;
    Matrix2x3 m;
    m.m00 = dir.x / w;
    m.m01 = dir.y / h;
    // The signs match the matrix's operator*, which subtracts m01.
    m.m02 = -dir.x * x + dir.y * y + 0.5f;
    m.m10 = dir.y / w;
    m.m11 = dir.x / h;
    m.m12 = -dir.y * x - dir.x * y + 0.5f;
    return m;
}

float UIGradientUtils::InverseLerp(float a, float b, float v) { return a == b ? 0.0f : (v - a) / (b - a); }

Engine::Color UIGradientUtils::Bilerp(const Engine::Color& c1, const Engine::Color& c2, const Engine::Color& c3,
                                      const Engine::Color& c4, const Engine::Vector2& t) {
    // c1 and c2 are the pair at t.y = 0, c3 and c4 the pair at t.y = 1.
    const Engine::Color bottom = Engine::Color::LerpUnclamped(c1, c2, t.x);
    const Engine::Color top = Engine::Color::LerpUnclamped(c3, c4, t.x);
    return Engine::Color::LerpUnclamped(bottom, top, t.y);
}

Engine::CanvasVertex UIGradientUtils::Lerp(const Engine::CanvasVertex& a, const Engine::CanvasVertex& b, float t) {
    const auto lerp3 = [t](const Engine::Vector3& x, const Engine::Vector3& y) {
        return Engine::Vector3(x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t, x.z + (y.z - x.z) * t);
    };
    const auto lerp4 = [&lerp3](const Engine::Vector4& x, const Engine::Vector4& y) {
        const Engine::Vector3 v = lerp3(Engine::Vector3(x.x, x.y, x.z), Engine::Vector3(y.x, y.y, y.z));
        return Engine::Vector4(v.x, v.y, v.z, 0.0f);
    };
    // Starts from a, so anything not blended below keeps a's value.
    Engine::CanvasVertex v = a;
    v.position = lerp3(a.position, b.position);
    v.normal = lerp3(a.normal, b.normal);
    v.tangent = lerp4(a.tangent, b.tangent);
    v.uv0 = lerp4(a.uv0, b.uv0);
    v.uv1 = lerp4(a.uv1, b.uv1);
    v.color = Engine::Color32::LerpUnclamped(a.color, b.color, t);
    return v;
}

void UIGradientUtils::DescribeType(Engine::Reflect::Module& module) {
    module.Class<UIGradientUtils>("Corvel.CanvasUI.UIGradient.UIGradientUtils").NoFactory();
}

}  // namespace Corvel::CanvasUI::UIGradient
