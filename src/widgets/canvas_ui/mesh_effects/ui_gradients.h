#pragma once

#include "engine/canvas/canvas_mesh_effect.h"
#include "engine/math/color.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::UIGradient {

// The base of the gradients: each multiplies a colour into every vertex of its graphic.
class UIBaseGradient : public Engine::CanvasMeshEffect {
public:
    // Stores `value` in `current` and asks for a rebuild only when the two differ by a
    // squared distance of at least 1e-10 (as 4-vectors); true when it stored.
    bool SetColor(const Engine::Color& value, Engine::Color& current);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    UIBaseGradient() = default;
};

// A linear gradient over the whole graphic: colour 2 at the start of the direction, colour
// 1 at its end (angle 0 runs bottom to top, 90 left to right).
class UIGradient : public UIBaseGradient {
public:
    const Engine::Color& color1() const { return m_color1; }
    void set_color1(const Engine::Color& value) { SetColor(value, m_color1); }
    const Engine::Color& color2() const { return m_color2; }
    void set_color2(const Engine::Color& value) { SetColor(value, m_color2); }
    float angle() const { return m_angle; }
    void set_angle(float value);
    bool ignoreRatio() const { return m_ignoreRatio; }
    void set_ignoreRatio(bool value);

    void ModifyMesh(Engine::CanvasMesh& mesh) override;

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Color m_color1 = Engine::Color::white;
    Engine::Color m_color2 = Engine::Color::white;
    float m_angle = 0.0f;
    bool m_ignoreRatio = true;
};

// Four colours, one per corner of the graphic's rectangle, blended between.
class UICornersGradient : public UIBaseGradient {
public:
    void set_topLeftColor(const Engine::Color& value) { SetColor(value, m_topLeftColor); }
    void set_topRightColor(const Engine::Color& value) { SetColor(value, m_topRightColor); }
    void set_bottomRightColor(const Engine::Color& value) { SetColor(value, m_bottomRightColor); }
    void set_bottomLeftColor(const Engine::Color& value) { SetColor(value, m_bottomLeftColor); }

    void ModifyMesh(Engine::CanvasMesh& mesh) override;

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Color m_topLeftColor = Engine::Color::white;
    Engine::Color m_topRightColor = Engine::Color::white;
    Engine::Color m_bottomRightColor = Engine::Color::white;
    Engine::Color m_bottomLeftColor = Engine::Color::white;
};

// A linear gradient over each glyph quad of a text (vertex i is corner i mod 4).
class UITextGradient : public UIBaseGradient {
public:
    void set_color1(const Engine::Color& value) { SetColor(value, m_color1); }
    void set_color2(const Engine::Color& value) { SetColor(value, m_color2); }
    void set_angle(float value);

    void ModifyMesh(Engine::CanvasMesh& mesh) override;

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Color m_color1 = Engine::Color::white;
    Engine::Color m_color2 = Engine::Color::white;
    float m_angle = 0.0f;
};

// The four corner colours on each glyph quad of a text.
class UITextCornersGradient : public UIBaseGradient {
public:
    void set_topLeftColor(const Engine::Color& value) { SetColor(value, m_topLeftColor); }
    void set_topRightColor(const Engine::Color& value) { SetColor(value, m_topRightColor); }
    void set_bottomRightColor(const Engine::Color& value) { SetColor(value, m_bottomRightColor); }
    void set_bottomLeftColor(const Engine::Color& value) { SetColor(value, m_bottomLeftColor); }

    void ModifyMesh(Engine::CanvasMesh& mesh) override;

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Color m_topLeftColor = Engine::Color::white;
    Engine::Color m_topRightColor = Engine::Color::white;
    Engine::Color m_bottomRightColor = Engine::Color::white;
    Engine::Color m_bottomLeftColor = Engine::Color::white;
};

}  // namespace Corvel::CanvasUI::UIGradient
