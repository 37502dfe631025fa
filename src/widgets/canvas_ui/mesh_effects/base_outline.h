#pragma once

#include <cstdint>
#include <vector>

#include "engine/canvas/canvas_mesh.h"
#include "engine/canvas/canvas_mesh_effect.h"
#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::MeshEffects {

// Outlines and drop shadows by repeating the mesh: each unit leaves a shifted, recoloured
// copy where the mesh was and moves the untouched mesh to the end of the list, so the
// first unit's copy draws lowest and the unshifted mesh last, on top.
//
// The list is pooled and grows once per unit; the mesh never passes MaxVertices: the
// copies that would take it past are left out (with one warning per graphic), the ones
// made so far remain.
class BaseOutline : public Engine::CanvasMeshEffect {
public:
    static constexpr int32_t MaxVertices = 65000;

    struct OutlineUnit {
        Engine::Color color;
        Engine::Vector2 offset;
    };

    bool useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    // The units in the order they are applied. The list belongs to the outline and holds
    // until the next call.
    virtual const std::vector<OutlineUnit>& GetOutlineUnits() = 0;

    void ModifyMesh(Engine::CanvasMesh& mesh) override;
    // Appends a copy of vertices [start, end) and shifts and recolours them in place.
    void ApplyShadowZeroAlloc(std::vector<Engine::CanvasVertex>& list, const Engine::Color32& color, int32_t start,
                              int32_t end, float x, float y) const;
    void ApplyShadow(std::vector<Engine::CanvasVertex>& list, const Engine::Color32& color, int32_t start, int32_t end,
                     float x, float y) const {
        ApplyShadowZeroAlloc(list, color, start, end, x, y);
    }

    static void DescribeType(Engine::Reflect::Module& module);

    bool m_UseGraphicAlpha = true;

protected:
    BaseOutline() = default;

private:
    int32_t warnedGraphic_ = 0;  // the instance id of the graphic warned about; 0 for none
};

// Units as listed.
class CustomOutline : public BaseOutline {
public:
    std::vector<OutlineUnit> outlineUnits;

    const std::vector<OutlineUnit>& GetOutlineUnits() override { return outlineUnits; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// Rings of outline copies round the mesh, then shadow copies along a line.
class OutlineAndShadow : public BaseOutline {
public:
    Engine::Color outlineColor{0.0f, 0.0f, 0.0f, 0.5f};
    float outlineSize = 1.0f;
    int32_t outlinePasses = 1;
    int32_t outlineQaulity = 4;
    float baseOutlineAngle = 0.0f;  // degrees
    Engine::Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Engine::Vector2 startShadowOffset{-1.0f, -1.0f};
    Engine::Vector2 endShadowOffset{1.0f, -1.0f};
    int32_t shadowPasses = 1;

    const std::vector<OutlineUnit>& GetOutlineUnits() override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::vector<OutlineUnit> units_;  // kept, so a rebuild allocates nothing
};

}  // namespace Corvel::CanvasUI::MeshEffects
