#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas/canvas_mesh.h"
#include "engine/canvas/canvas_mesh_effect.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::MeshEffects {

// Repeats its graphic's mesh as tiles of cellSize over its rectangle, from `offset`, cut at
// the rectangle's edges with their texture cut in proportion. At most MaxVertices: once the
// source and the tiles placed exceed it no further tile is placed.
class TiledEffect : public Engine::CanvasMeshEffect {
public:
    static constexpr int32_t MaxVertices = 65000;

    // One rebuild's working state; its lists come from the list pool and go back in Clear.
    class PopulateMeshProcess {
    public:
        std::shared_ptr<std::vector<Engine::CanvasVertex>> original;
        std::shared_ptr<std::vector<Engine::CanvasVertex>> result;
        Engine::Vector2 totalSize;
        Engine::Vector2 cellSize;
        Engine::Vector2 spacing;
        Engine::Vector2 offset;
        Engine::Vector2 pivot;
        Engine::Vector2 uvSize;
        int32_t cols = 0;
        int32_t rows = 0;

        // Takes the mesh's triangle stream as `original` and measures its uv0 range.
        void Initialize(const Engine::CanvasMesh& mesh);
        // The offset folded into (−step, 0] per axis.
        void SetOffset(const Engine::Vector2& value);
        int32_t CalculateColumns() const;
        int32_t CalculateRows() const;
        // Replaces the mesh with `result`.
        void ApplyResult(Engine::CanvasMesh& mesh) const;
        // Gives both lists back and zeroes every field.
        void Clear();

        PopulateMeshProcess() = default;
        // One owner per list: a copy would give them back twice.
        PopulateMeshProcess(const PopulateMeshProcess&) = delete;
        PopulateMeshProcess& operator=(const PopulateMeshProcess&) = delete;
        ~PopulateMeshProcess() { Clear(); }
    };

    const Engine::Vector2& cellSize() const { return cellSize_; }
    void set_cellSize(const Engine::Vector2& value) { SetVector(cellSize_, value); }
    const Engine::Vector2& spacing() const { return spacing_; }
    void set_spacing(const Engine::Vector2& value) { SetVector(spacing_, value); }
    const Engine::Vector2& offset() const { return offset_; }
    void set_offset(const Engine::Vector2& value) { SetVector(offset_, value); }
    // The tiles the last rebuild placed.
    int32_t tiles() const { return tiles_; }

    // Cells at least 1, spacing at least 1 − cell, written back.
    void ValidateTileSettings();
    // False, placing nothing, once the source and the placed vertices exceed MaxVertices.
    bool PlaceTile(int32_t col, int32_t row, PopulateMeshProcess& process) const;
    // Cuts a point outside the rectangle to its edge and moves its uv by the same share.
    static void ClampVertex(Engine::Vector2& point, Engine::Vector2& uv, const PopulateMeshProcess& process);

    void ModifyMesh(Engine::CanvasMesh& mesh) override;

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Vector2 cellSize_{100.0f, 100.0f};
    Engine::Vector2 spacing_;
    Engine::Vector2 offset_;

private:
    void SetVector(Engine::Vector2& field, const Engine::Vector2& value);

    int32_t tiles_ = 0;
    PopulateMeshProcess process_;
};

}  // namespace Corvel::CanvasUI::MeshEffects
