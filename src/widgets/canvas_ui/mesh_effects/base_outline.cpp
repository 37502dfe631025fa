/*
 * Builds outlines and shadows by growing a triangle list with one shifted copy per unit.
 * ModifyMesh reads the mesh into a pooled list, asks the subclass for its units and applies them
 * in order through ApplyShadowZeroAlloc, then writes the whole list back. The window [start, end)
 * marks the still untouched mesh and moves to the tail after each unit. OutlineAndShadow computes
 * its units from its settings, while CustomOutline hands over a stored list.
 */
#include "widgets/canvas_ui/mesh_effects/base_outline.h"

#include <cmath>

#include "core/pooling/list_pool_utils.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::MeshEffects {

void BaseOutline::set_useGraphicAlpha(bool value) {
    m_UseGraphicAlpha = value;
    SetGraphicDirty();
}

void BaseOutline::ApplyShadowZeroAlloc(std::vector<Engine::CanvasVertex>& list, const Engine::Color32& color,
                                       int32_t start, int32_t end, float x, float y) const {
    // Reserving the full size up front means the push_back calls below don't reallocate the list
    // while it is being read and extended.
    const size_t needed = list.size() + static_cast<size_t>(end - start);
    if (list.capacity() < needed) list.reserve(needed);
    for (int32_t k = start; k < end; ++k) {
        const auto index = static_cast<size_t>(k);
        list.push_back(list[index]);
        // Taken after the push_back: the appended vertex is the untouched one, and the slot edited
        // here becomes the shifted copy.
        Engine::CanvasVertex& v = list[index];
        v.position.x += x;
        v.position.y += y;
        Engine::Color32 c = color;
        // Must read the vertex's alpha before the colour is overwritten below. The product is cut
        // to a whole number: 128 with 128 gives 64.
        if (m_UseGraphicAlpha) c.a = static_cast<uint8_t>(c.a * v.color.a / 255);
        v.color = c;
    }
}

void BaseOutline::ModifyMesh(Engine::CanvasMesh& mesh) {
    if (!IsActive()) return;
    Pooling::ListPoolUtils::Request<Engine::CanvasVertex> request(Pooling::ListPool<Engine::CanvasVertex>::Get());
    std::vector<Engine::CanvasVertex>& list = *request;
    mesh.GetTriangleStream(list);
    const auto n = static_cast<int64_t>(list.size());
    int32_t start = 0;
    auto end = static_cast<int32_t>(n);
    for (const OutlineUnit& unit : GetOutlineUnits()) {
        // Tested before a unit is applied, so the list stops short of the limit instead of passing
        // it. A mesh of 6000 vertices takes 9 units, reaching 60000; a tenth would make 66000.
        if (static_cast<int64_t>(list.size()) + (end - start) > MaxVertices) {
            Engine::CanvasGraphic* const g = graphic();
            // -1 differs from the initial 0 of warnedGraphic_, so a missing graphic is still
            // warned about once.
            const int32_t id = g != nullptr ? g->GetInstanceID() : -1;
            if (warnedGraphic_ != id) {
                warnedGraphic_ = id;
                Engine::Log::Warning(Engine::Format("Outline of {0} vertices cut at 65000", n),
                                     Engine::Ref<Engine::Object>(g));
            }
            break;
        }
        ApplyShadowZeroAlloc(list, Engine::Color32(unit.color), start, end, unit.offset.x, unit.offset.y);
        // The next unit works on the copy just appended, so offsets and alpha don't accumulate.
        // With 6 vertices the window goes from [0, 6) to [6, 12), then [12, 18).
        start = end;
        end = static_cast<int32_t>(list.size());
    }
    // The list already contains the untouched mesh, so the old content has to go before it is
    // added.
    mesh.Clear();
    mesh.AddTriangleStream(list);
}

// Order decides the drawing: smaller rings come first and lie lowest, larger rings follow, and the
// shadow copies lie over all of them.
const std::vector<BaseOutline::OutlineUnit>& OutlineAndShadow::GetOutlineUnits() {
    units_.clear();
    // More units than vertices a mesh may hold could never be applied (each adds at least
    // one vertex), so huge pass or quality settings cost nothing.
    const auto room = [this] { return units_.size() < static_cast<size_t>(MaxVertices); };
    for (int32_t i = 0; i < outlinePasses && room(); ++i) {
        // Rings grow in equal steps up to outlineSize: size 3 with 3 passes gives 1, 2 and 3.
        const float size =
            outlineSize * Engine::Mathf::Clamp01(static_cast<float>(i + 1) / static_cast<float>(outlinePasses));
        for (int32_t j = 0; j < outlineQaulity && room(); ++j) {
            // The 45 degrees put the default 4 copies on the diagonals, at 45, 135, 225 and 315. A
            // count of zero skips the loop, so it is never a divisor.
            const float theta = 2.0f * Engine::Mathf::PI * static_cast<float>(j) / static_cast<float>(outlineQaulity) +
                                (baseOutlineAngle + 45.0f) * Engine::Mathf::PI / 180.0f;
            units_.push_back({outlineColor, Engine::Vector2(std::sin(theta) * size, std::cos(theta) * size)});
        }
    }
    for (int32_t i = 0; i < shadowPasses && room(); ++i) {
        // A single pass would divide 0 by 0, so it takes the start offset. Three passes give k =
        // 0, 0.5 and 1.
        const float k = shadowPasses == 1
                            ? 0.0f
                            : Engine::Mathf::Clamp01(static_cast<float>(i) / static_cast<float>(shadowPasses - 1));
        units_.push_back({shadowColor, startShadowOffset + (endShadowOffset - startShadowOffset) * k});
    }
    return units_;
}

void BaseOutline::DescribeType(Engine::Reflect::Module& module) {
    // No factory, as the class is abstract: GetOutlineUnits is pure virtual.
    module.Class<BaseOutline>("Corvel.CanvasUI.MeshEffects.BaseOutline")
        .Base<Engine::CanvasMeshEffect>()
        .NoFactory()
        .Field("m_UseGraphicAlpha", &BaseOutline::m_UseGraphicAlpha)
        .Property("useGraphicAlpha", &BaseOutline::useGraphicAlpha, &BaseOutline::set_useGraphicAlpha);
    module.Struct<OutlineUnit>("Corvel.CanvasUI.MeshEffects.BaseOutline+OutlineUnit")
        .Field("color", &OutlineUnit::color)
        .Field("offset", &OutlineUnit::offset);
}

void CustomOutline::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CustomOutline>(module, "Corvel.CanvasUI.MeshEffects.CustomOutline")
        .Base<BaseOutline>()
        .Field("outlineUnits", &CustomOutline::outlineUnits);
}

void OutlineAndShadow::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<OutlineAndShadow>(module, "Corvel.CanvasUI.MeshEffects.OutlineAndShadow")
        .Base<BaseOutline>()
        .Field("outlineColor", &OutlineAndShadow::outlineColor)
        .Field("outlineSize", &OutlineAndShadow::outlineSize)
        .Field("outlinePasses", &OutlineAndShadow::outlinePasses)
        .Field("outlineQaulity", &OutlineAndShadow::outlineQaulity)
        .Field("baseOutlineAngle", &OutlineAndShadow::baseOutlineAngle)
        .Field("shadowColor", &OutlineAndShadow::shadowColor)
        .Field("startShadowOffset", &OutlineAndShadow::startShadowOffset)
        .Field("endShadowOffset", &OutlineAndShadow::endShadowOffset)
        .Field("shadowPasses", &OutlineAndShadow::shadowPasses);
}

}  // namespace Corvel::CanvasUI::MeshEffects
