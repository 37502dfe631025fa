#pragma once

#include <array>

#include "engine/canvas/canvas_mesh.h"
#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::UIGradient {

// The maths of the gradients: a direction, a matrix that takes a point of a rectangle to
// its place along that direction (second component 0 .. 1 over the rectangle), and the
// interpolations.
class UIGradientUtils {
public:
    UIGradientUtils() = delete;

    struct Matrix2x3 {
        float m00 = 0.0f;
        float m01 = 0.0f;
        float m02 = 0.0f;
        float m10 = 0.0f;
        float m11 = 0.0f;
        float m12 = 0.0f;

        // (m00 x − m01 y + m02, m10 x + m11 y + m12): the point rotated by the direction.
        friend Engine::Vector2 operator*(const Matrix2x3& m, const Engine::Vector2& p) {
            return {m.m00 * p.x - m.m01 * p.y + m.m02, m.m10 * p.x + m.m11 * p.y + m.m12};
        }
    };

    // The four corners of a glyph quad in its vertex order: top left, top right, bottom
    // right, bottom left.
    static constexpr std::array<Engine::Vector2, 4> ms_verticesPositions = {
        Engine::Vector2(0.0f, 1.0f), Engine::Vector2(1.0f, 1.0f), Engine::Vector2(1.0f, 0.0f),
        Engine::Vector2(0.0f, 0.0f)};

    // (cos a, sin a) of `angle` degrees.
    static Engine::Vector2 RotationDir(float angle);
    // The direction as it runs over a rectangle stretched to a square; (0, 0) when it
    // vanishes.
    static Engine::Vector2 CompensateAspectRatio(const Engine::Rect& rect, const Engine::Vector2& dir);
    static Matrix2x3 LocalPositionMatrix(const Engine::Rect& rect, const Engine::Vector2& dir);
    // (v − a) / (b − a); 0 when a = b.
    static float InverseLerp(float a, float b, float v);
    // lerp(lerp(c1, c2, t.x), lerp(c3, c4, t.x), t.y), unclamped.
    static Engine::Color Bilerp(const Engine::Color& c1, const Engine::Color& c2, const Engine::Color& c3,
                                const Engine::Color& c4, const Engine::Vector2& t);
    // Unclamped: colour channels truncated, the fourth components of tangent, uv0 and uv1 0.
    static Engine::CanvasVertex Lerp(const Engine::CanvasVertex& a, const Engine::CanvasVertex& b, float t);

    // The vertex colour times `color`, channel by channel as floats, clamped, to 8 bits
    // rounded half to even.
    static Engine::Color32 Multiply(const Engine::Color32& vertex, const Engine::Color& color) {
        return Engine::Color32(Engine::Color(vertex) * color);
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::CanvasUI::UIGradient
