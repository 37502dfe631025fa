#include "widgets/canvas_ui/canvas_ui_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "widgets/canvas_ui/button/button_scale.h"
#include "widgets/canvas_ui/canvas_visibility.h"
#include "widgets/canvas_ui/non_drawable_raycast_blocker.h"
#include "widgets/canvas_ui/scroll/scroll_focus.h"
#include "widgets/canvas_ui/scroll/scroll_reset.h"
#include "widgets/canvas_ui/scroll/scroll_spring.h"
#include "widgets/canvas_ui/scroll/threshold_scroll.h"
#include "widgets/canvas_ui/ui_layout_direction.h"

namespace Corvel::CanvasUI {

void UILayoutDirection::DescribeType(Engine::Reflect::Module& module) {
    module.Enum<Mode>("Corvel.CanvasUI.UILayoutDirection+Mode")
        .Value("None", Mode::None)
        .Value("Horizontal", Mode::Horizontal)
        .Value("Vertical", Mode::Vertical)
        .Value("Both", Mode::Both);
}

void NonDrawableRaycastBlocker::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<NonDrawableRaycastBlocker>(module, "Corvel.CanvasUI.NonDrawableRaycastBlocker")
        .Base<Engine::CanvasGraphic>();
}

void RegisterCanvasUITypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.CanvasKit", [] {
        Engine::Reflect::Module& canvasUI = Engine::Reflect::Registry::DefineModule("Corvel.CanvasUI");
        UILayoutDirection::DescribeType(canvasUI);
        NonDrawableRaycastBlocker::DescribeType(canvasUI);
        CanvasVisibility::DescribeType(canvasUI);
        Engine::Reflect::Module& button = Engine::Reflect::Registry::DefineModule("Corvel.Extended.UI.Button");
        Extended::UI::Button::ButtonScale::DescribeType(button);
        Engine::Reflect::Module& scroll = Engine::Reflect::Registry::DefineModule("Corvel.CanvasUI.Scroll");
        Scroll::ScrollSpring::DescribeType(scroll);
        Scroll::ScrollReset::DescribeType(scroll);
        Scroll::ScrollResetToPosition::DescribeType(scroll);
        Scroll::ScrollFocus::DescribeType(scroll);
        Scroll::ThresholdScroll::DescribeType(scroll);
    });
}

}  // namespace Corvel::CanvasUI
