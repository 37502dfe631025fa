#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/ui_list_utils.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// Lines of cells growing away from the grid's pivot; each element's origin at the cell pivot.
class GUIListGrid : public Forms::Lists::GUIList {
public:
    // Horizontal: lines are rows, filled left to right; Vertical: columns, top to bottom.
    enum class Arrangement : int32_t { Horizontal = 0, Vertical = 1 };
    using Pivot = GUIListGridPivot;

    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    Arrangement arrangement = Arrangement::Horizontal;
    Pivot gridPivot = Pivot::Center;
    Pivot cellPivot = Pivot::Center;
    Engine::Vector2 cellDelta;
    // 0 or less puts every element on one line.
    int32_t maxPerLine = 0;

    using GUIList::UpdateElementsPosition;
    // `percent` scales the spacing from the first cell (1 in the normal layout).
    void UpdatePositions(std::span<Engine::Transform* const> transforms, float percent);
    Engine::Vector3 GetPosition(int32_t x, int32_t y, int32_t count, float percent) const;

    static void DescribeType(Engine::Reflect::Module& module);

    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override {
        UpdatePositions(transforms, 1.0f);
    }
};

// Each element under one of the points, cyclically.
class GUIListPoints : public Forms::Lists::GUIList {
public:
    std::vector<Engine::Ref<Engine::Transform>> points;

    using GUIList::UpdateElementsPosition;
    static void SetPosition(Engine::Transform& element, Engine::Transform& point);

    static void DescribeType(Engine::Reflect::Module& module);

    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override;
};

// The elements on a circle, the first at the top, the others clockwise, each turned.
class GUIListRound : public Forms::Lists::GUIList {
public:
    float radius = 0.0f;

    using GUIList::UpdateElementsPosition;
    static void DescribeType(Engine::Reflect::Module& module);

    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override;
};

}  // namespace Corvel
