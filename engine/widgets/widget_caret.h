#pragma once

#include "engine/widgets/widget.h"

namespace Engine {

// The text input's caret: a solid bar of its rectangle in its colour (no texture: the
// backends draw white for none).
class WidgetCaret final : public Widget {
public:
    static void DescribeType(Reflect::Module& module);

protected:
    void OnFill(WidgetGeometry& geometry, const Color& color) override;
};

}  // namespace Engine
