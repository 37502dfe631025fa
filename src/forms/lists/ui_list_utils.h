#pragma once

#include <cstdint>

namespace Corvel {

// The nine places of a rectangle, row by row from the top left.
enum class GUIListGridPivot : int32_t {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8
};

// The row and column of a pivot.
class UIListUtils {
public:
    UIListUtils() = delete;

    static bool IsTop(GUIListGridPivot pivot) { return Row(pivot) == 0; }
    static bool IsCenterY(GUIListGridPivot pivot) { return Row(pivot) == 1; }
    static bool IsBottom(GUIListGridPivot pivot) { return Row(pivot) == 2; }
    static bool IsLeft(GUIListGridPivot pivot) { return Column(pivot) == 0; }
    static bool IsCenterX(GUIListGridPivot pivot) { return Column(pivot) == 1; }
    static bool IsRight(GUIListGridPivot pivot) { return Column(pivot) == 2; }

private:
    static int32_t Row(GUIListGridPivot pivot) { return static_cast<int32_t>(pivot) / 3; }
    static int32_t Column(GUIListGridPivot pivot) { return static_cast<int32_t>(pivot) % 3; }
};

}  // namespace Corvel
