/*
 * Tints meshes by multiplying a gradient colour into each vertex colour. Two effects place a
 * vertex by its position in the graphic's rectangle; the two text effects use its index within a
 * group of four, so the gradient restarts for every glyph. All of them pass a colour function to
 * MultiplyEach, which does the reading and writing. The colour and angle setters only store values
 * and mark the graphic dirty.
 */
#include "widgets/canvas_ui/mesh_effects/ui_gradients.h"

#include "engine/canvas/canvas_graphic.h"
#include "engine/core/component_factory.h"
#include "engine/core/rect_transform.h"
#include "engine/math/mathf.h"
#include "engine/math/vector4.h"
#include "engine/reflect/module.h"
#include "widgets/canvas_ui/mesh_effects/ui_gradient_utils.h"

namespace Corvel::CanvasUI::UIGradient {

namespace {

// The squared-distance threshold of the change test, 1e-10 as the float it is.
constexpr float kChangeThreshold = 9.9999994e-11f;

// Rewrites every vertex colour of `mesh` with `colorAt(index, vertex)` multiplied in.
template <typename F>
void MultiplyEach(Engine::CanvasMesh& mesh, F&& colorAt) {
    const int32_t count = mesh.vertexCount();
    for (int32_t i = 0; i < count; ++i) {
        Engine::CanvasVertex v = mesh.GetVertex(i);
        // Multiplying keeps the colour already there as a factor: white takes the gradient colour
        // as it is, and black stays black.
        v.color = UIGradientUtils::Multiply(v.color, colorAt(i, v));
        mesh.SetVertex(i, v);
    }
}

}  // namespace

// Returns whether the colour was taken. The squared distance covers all four channels, so a change
// of 1e-6 in one channel is dropped, while a step of 1/255 passes.
bool UIBaseGradient::SetColor(const Engine::Color& value, Engine::Color& current) {
    const Engine::Vector4 delta = Engine::Vector4(value) - Engine::Vector4(current);
    if (Engine::Vector4::SqrMagnitude(delta) < kChangeThreshold) return false;
    current = value;
    SetGraphicDirty();
    return true;
}

void UIGradient::set_angle(float value) {
    // Unlike SetColor there is no change test, so setting the same angle again still marks the
    // graphic dirty.
    m_angle = value;
    SetGraphicDirty();
}

void UIGradient::set_ignoreRatio(bool value) {
    m_ignoreRatio = value;
    SetGraphicDirty();
}

void UIGradient::ModifyMesh(Engine::CanvasMesh& mesh) {
    if (!IsActive() || graphic() == nullptr) return;
    const Engine::Rect rect = graphic()->rectTransform().rect();
    Engine::Vector2 dir = UIGradientUtils::RotationDir(m_angle);
    // Without this step the angle applies to the rectangle as if stretched to a square; with it
    // the direction is adjusted to the real proportions.
    if (!m_ignoreRatio) dir = UIGradientUtils::CompensateAspectRatio(rect, dir);
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(rect, dir);
    MultiplyEach(mesh, [&](int32_t, const Engine::CanvasVertex& v) {
        // Slanted directions overshoot at the corners: on a square at 45 degrees the top right
        // corner gives about 1.207, cut to 1 here.
        const float t = Engine::Mathf::Clamp01((m * Engine::Vector2(v.position.x, v.position.y)).y);
        // t = 0 is m_color2 and t = 1 is m_color1, so at angle 0 m_color1 is at the top.
        return Engine::Color::LerpUnclamped(m_color2, m_color1, t);
    });
}

void UICornersGradient::ModifyMesh(Engine::CanvasMesh& mesh) {
    if (!IsActive() || graphic() == nullptr) return;
    const Engine::Rect rect = graphic()->rectTransform().rect();
    // Direction (1, 0) means no rotation: the matrix only maps the rectangle to 0 .. 1 on both
    // axes.
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(rect, Engine::Vector2(1.0f, 0.0f));
    MultiplyEach(mesh, [&](int32_t, const Engine::CanvasVertex& v) {
        const Engine::Vector2 uv = m * Engine::Vector2(v.position.x, v.position.y);
        // Bilerp takes the bottom pair first, left before right. The coordinates aren't clamped,
        // so vertices outside the rectangle extrapolate the colours until Multiply clamps the
        // product.
        return UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor, m_topRightColor, uv);
    });
}

void UITextGradient::set_angle(float value) {
    m_angle = value;
    SetGraphicDirty();
}

void UITextGradient::ModifyMesh(Engine::CanvasMesh& mesh) {
    // The rectangle isn't used here, so no graphic is required.
    if (!IsActive()) return;
    // Each glyph counts as a unit square, so one matrix serves all of them and no aspect
    // correction applies.
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(Engine::Rect(0.0f, 0.0f, 1.0f, 1.0f),
                                                                              UIGradientUtils::RotationDir(m_angle));
    MultiplyEach(mesh, [&](int32_t i, const Engine::CanvasVertex&) {
        // Relies on four vertices per glyph, in the order of ms_verticesPositions: vertex 5 gives
        // corner 1, the top right.
        const Engine::Vector2& corner = UIGradientUtils::ms_verticesPositions[static_cast<size_t>(i % 4)];
        const float t = Engine::Mathf::Clamp01((m * corner).y);
        return Engine::Color::LerpUnclamped(m_color2, m_color1, t);
    });
}

void UITextCornersGradient::ModifyMesh(Engine::CanvasMesh& mesh) {
    if (!IsActive()) return;
    MultiplyEach(mesh, [&](int32_t i, const Engine::CanvasVertex&) {
        const Engine::Vector2& corner = UIGradientUtils::ms_verticesPositions[static_cast<size_t>(i % 4)];
        // Corner coordinates are exactly 0 or 1, so each vertex gets one pure corner colour:
        // vertex 0 at (0, 1) takes m_topLeftColor.
        return UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor, m_topRightColor, corner);
    });
}

void UIBaseGradient::DescribeType(Engine::Reflect::Module& module) {
    // Registered without a factory; the four gradients below name it as their base.
    module.Class<UIBaseGradient>("Corvel.CanvasUI.UIGradient.UIBaseGradient")
        .Base<Engine::CanvasMeshEffect>()
        .NoFactory();
}

void UIGradient::DescribeType(Engine::Reflect::Module& module) {
    // Registers the members themselves, so access through these fields doesn't pass through
    // set_angle or set_ignoreRatio.
    Engine::ComponentClass<UIGradient>(module, "Corvel.CanvasUI.UIGradient.UIGradient")
        .Base<UIBaseGradient>()
        .Field("m_color1", &UIGradient::m_color1)
        .Field("m_color2", &UIGradient::m_color2)
        .Field("m_angle", &UIGradient::m_angle)
        .Field("m_ignoreRatio", &UIGradient::m_ignoreRatio);
}

void UICornersGradient::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UICornersGradient>(module, "Corvel.CanvasUI.UIGradient.UICornersGradient")
        .Base<UIBaseGradient>()
        .Field("m_topLeftColor", &UICornersGradient::m_topLeftColor)
        .Field("m_topRightColor", &UICornersGradient::m_topRightColor)
        .Field("m_bottomRightColor", &UICornersGradient::m_bottomRightColor)
        .Field("m_bottomLeftColor", &UICornersGradient::m_bottomLeftColor);
}

void UITextGradient::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UITextGradient>(module, "Corvel.CanvasUI.UIGradient.UITextGradient")
        .Base<UIBaseGradient>()
        .Field("m_color1", &UITextGradient::m_color1)
        .Field("m_color2", &UITextGradient::m_color2)
        .Field("m_angle", &UITextGradient::m_angle);
}

void UITextCornersGradient::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UITextCornersGradient>(module, "Corvel.CanvasUI.UIGradient.UITextCornersGradient")
        .Base<UIBaseGradient>()
        .Field("m_topLeftColor", &UITextCornersGradient::m_topLeftColor)
        .Field("m_topRightColor", &UITextCornersGradient::m_topRightColor)
        .Field("m_bottomRightColor", &UITextCornersGradient::m_bottomRightColor)
        .Field("m_bottomLeftColor", &UITextCornersGradient::m_bottomLeftColor);
}

}  // namespace Corvel::CanvasUI::UIGradient
