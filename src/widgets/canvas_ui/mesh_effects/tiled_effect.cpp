/*
 * Fills a rectangle with shrunken copies of a graphic's mesh. ModifyMesh validates the settings,
 * loads the source into process_, folds the offset, counts columns and rows, places the tiles one
 * by one and finally swaps the result into the mesh. The steps depend on each other: the offset
 * needs cell size and spacing, and the counts need the folded offset. Both vertex lists are
 * borrowed from a pool for one rebuild and released by Clear on each way out.
 */
#include "widgets/canvas_ui/mesh_effects/tiled_effect.h"

#include <cmath>
#include <limits>

#include "core/pooling/list_pool.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/core/component_factory.h"
#include "engine/core/rect_transform.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::MeshEffects {

namespace {

using VertexPool = Pooling::ListPool<Engine::CanvasVertex>;

// ceil of a non-negative count, saturated; 0 when not finite.
int32_t CeilCount(double value) {
    if (!std::isfinite(value)) return 0;
    const double c = std::ceil(value);
    // Converting a double beyond the int32_t range is undefined, so large counts are capped before
    // the cast.
    if (c >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    // Even a count of 0 becomes 1, so a finite input yields at least one cell.
    return c < 1.0 ? 1 : static_cast<int32_t>(c);
}

// Moves the offset by whole steps, which leaves the grid unchanged but starts the first cell at or
// before the edge. With step 100, an offset of 30 becomes -70, -30 stays, and 100 becomes 0.
float FoldOffset(float offset, float step) {
    float o = offset - step * std::floor(offset / step);
    o = Engine::Mathf::Clamp(o, 0.0f, step);
    if (o > 0.0f) o -= step;
    return o;
}

}  // namespace

void TiledEffect::PopulateMeshProcess::Initialize(const Engine::CanvasMesh& mesh) {
    // Returns lists still held before new ones are taken. It also zeroes the sizes, so the caller
    // must set those after Initialize.
    Clear();
    original = VertexPool::Get();
    result = VertexPool::Get();
    mesh.GetTriangleStream(*original);
    // The seeds are the opposite ends of 0 .. 1, so texture coordinates within that range replace
    // them: 0.25 .. 0.75 gives a uvSize of 0.5.
    Engine::Vector2 min(1.0f, 1.0f);
    Engine::Vector2 max(0.0f, 0.0f);
    for (const Engine::CanvasVertex& v : *original) {
        min = Engine::Vector2::Min(min, Engine::Vector2(v.uv0.x, v.uv0.y));
        max = Engine::Vector2::Max(max, Engine::Vector2(v.uv0.x, v.uv0.y));
    }
    uvSize = max - min;
}

void TiledEffect::PopulateMeshProcess::SetOffset(const Engine::Vector2& value) {
    const Engine::Vector2 step = cellSize + spacing;
    offset = Engine::Vector2(FoldOffset(value.x, step.x), FoldOffset(value.y, step.y));
}

int32_t TiledEffect::PopulateMeshProcess::CalculateColumns() const {
    // The part hidden before the edge is added to the size. Width 250, offset -70 and step 100
    // give 3.2, so 4 columns, starting at -70, 30, 130 and 230.
    return CeilCount((static_cast<double>(totalSize.x) + std::fabs(offset.x)) / (cellSize.x + spacing.x));
}

int32_t TiledEffect::PopulateMeshProcess::CalculateRows() const {
    return CeilCount((static_cast<double>(totalSize.y) + std::fabs(offset.y)) / (cellSize.y + spacing.y));
}

void TiledEffect::PopulateMeshProcess::ApplyResult(Engine::CanvasMesh& mesh) const {
    mesh.Clear();
    if (result != nullptr) mesh.AddTriangleStream(*result);
}

void TiledEffect::PopulateMeshProcess::Clear() {
    // The null tests and the resets below make a repeated Clear harmless; Initialize, the exit
    // guard and the destructor all call it.
    if (original != nullptr) VertexPool::Release(original);
    if (result != nullptr) VertexPool::Release(result);
    original.reset();
    result.reset();
    totalSize = cellSize = spacing = offset = pivot = uvSize = Engine::Vector2();
    cols = rows = 0;
}

void TiledEffect::SetVector(Engine::Vector2& field, const Engine::Vector2& value) {
    // Compares squared lengths: a change shorter than about 1e-5 neither alters the field nor
    // marks the graphic dirty.
    if (Engine::Vector2::SqrMagnitude(value - field) < 9.9999994e-11f) return;
    field = value;
    SetGraphicDirty();
}

void TiledEffect::ValidateTileSettings() {
    cellSize_ = Engine::Vector2(Engine::Mathf::Max(cellSize_.x, 1.0f), Engine::Mathf::Max(cellSize_.y, 1.0f));
    // Uses the cell size already corrected above. The bound keeps cell plus spacing at 1 or more,
    // so the step is never a zero divisor and the grid always advances.
    spacing_ = Engine::Vector2(Engine::Mathf::Max(spacing_.x, 1.0f - cellSize_.x),
                               Engine::Mathf::Max(spacing_.y, 1.0f - cellSize_.y));
}

void TiledEffect::ClampVertex(Engine::Vector2& q, Engine::Vector2& uv, const PopulateMeshProcess& p) {
    if (q.x < 0.0f) {
        // The uv shift needs the uncut point, so it comes before q is overwritten. With cell 100
        // and uvSize 1, a point at -20 moves to 0 and its uv grows by 0.2.
        uv.x -= p.uvSize.x * q.x / p.cellSize.x;
        q.x = 0.0f;
    } else if (q.x > p.totalSize.x) {
        uv.x -= p.uvSize.x * (q.x - p.totalSize.x) / p.cellSize.x;
        q.x = p.totalSize.x;
    }
    if (q.y < 0.0f) {
        uv.y -= p.uvSize.y * q.y / p.cellSize.y;
        q.y = 0.0f;
    } else if (q.y > p.totalSize.y) {
        uv.y -= p.uvSize.y * (q.y - p.totalSize.y) / p.cellSize.y;
        q.y = p.totalSize.y;
    }
}

bool TiledEffect::PlaceTile(int32_t col, int32_t row, PopulateMeshProcess& p) const {
    if (p.original == nullptr || p.result == nullptr) return false;
    // Counts the source as the tile about to be added, so the result itself stays within the
    // limit. A source of 6 vertices allows 10833 tiles, or 64998 vertices.
    if (p.original->size() + p.result->size() > static_cast<size_t>(MaxVertices)) return false;
    const Engine::Vector2 step = p.cellSize + p.spacing;
    // Source positions are relative to the pivot; adding cellSize * pivot makes the cell's lower
    // left corner its origin. For size 200, pivot 0.5 and cell 100, x = -100 lands on 0 in column
    // 0.
    const Engine::Vector2 cellOrigin =
        p.offset + step * Engine::Vector2(static_cast<float>(col), static_cast<float>(row)) + p.cellSize * p.pivot;
    for (const Engine::CanvasVertex& source : *p.original) {
        Engine::CanvasVertex v = source;
        Engine::Vector2 q = cellOrigin + p.cellSize * (Engine::Vector2(v.position.x, v.position.y) / p.totalSize);
        Engine::Vector2 uv(v.uv0.x, v.uv0.y);
        ClampVertex(q, uv, p);
        // Clamping worked from the rectangle's lower left corner; this returns to pivot-relative
        // positions.
        q -= p.totalSize * p.pivot;
        v.position = Engine::Vector3(q.x, q.y, 0.0f);
        v.uv0.x = uv.x;
        v.uv0.y = uv.y;
        p.result->push_back(v);
    }
    return true;
}

void TiledEffect::ModifyMesh(Engine::CanvasMesh& mesh) {
    if (!IsActive() || graphic() == nullptr) return;
    ValidateTileSettings();
    // The process gives its lists back however this ends.
    struct ClearOnExit {
        PopulateMeshProcess& process;
        ~ClearOnExit() { process.Clear(); }
    } clearOnExit{process_};
    process_.Initialize(mesh);
    // Tiles of nothing would only spin through the cells.
    if (process_.original->empty()) return;
    const Engine::RectTransform& rect = graphic()->rectTransform();
    const Engine::Vector2 size = rect.rect().size();
    // PlaceTile divides by this size. Returning here leaves the mesh as it was.
    if (Engine::Mathf::Approximately(size.x, 0.0f) || Engine::Mathf::Approximately(size.y, 0.0f)) return;
    process_.totalSize = size;
    process_.cellSize = cellSize_;
    process_.spacing = spacing_;
    process_.pivot = rect.pivot();
    process_.SetOffset(offset_);
    tiles_ = 0;
    process_.cols = process_.CalculateColumns();
    process_.rows = process_.CalculateRows();
    bool placing = true;
    // The first refused tile ends both loops, so huge counts don't run on. Tiles go column by
    // column, so the later columns are the ones left out.
    for (int32_t col = 0; col < process_.cols && placing; ++col) {
        for (int32_t row = 0; row < process_.rows && placing; ++row) {
            placing = PlaceTile(col, row, process_);
            if (placing) ++tiles_;
        }
    }
    process_.ApplyResult(mesh);
}

void TiledEffect::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TiledEffect>(module, "Corvel.CanvasUI.MeshEffects.TiledEffect")
        .Base<Engine::CanvasMeshEffect>()
        .Field("cellSize", &TiledEffect::cellSize_)
        .Field("spacing", &TiledEffect::spacing_)
        .Field("offset", &TiledEffect::offset_);
}

}  // namespace Corvel::CanvasUI::MeshEffects
