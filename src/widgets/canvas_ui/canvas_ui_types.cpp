#include "widgets/canvas_ui/canvas_ui_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "widgets/canvas_ui/bubble_root.h"
#include "widgets/canvas_ui/button/button_scale.h"
#include "widgets/canvas_ui/button/button_shortcut.h"
#include "widgets/canvas_ui/button_target_graphic.h"
#include "widgets/canvas_ui/canvas_visibility.h"
#include "widgets/canvas_ui/non_drawable_raycast_blocker.h"
#include "widgets/canvas_ui/scroll/scroll_focus.h"
#include "widgets/canvas_ui/scroll/scroll_reset.h"
#include "widgets/canvas_ui/scroll/scroll_spring.h"
#include "widgets/canvas_ui/scroll/threshold_scroll.h"
#include "widgets/canvas_ui/sprite_info.h"
#include "widgets/canvas_ui/tiled_template/ui_tiled_template.h"
#include "widgets/canvas_ui/ui_layout_direction.h"

namespace Corvel::CanvasUI {

void UILayoutDirection::DescribeType(Engine::Reflect::Module& module) {
    module.Class<UILayoutDirection>("Corvel.CanvasUI.UILayoutDirection").NoFactory();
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
        // The game's own module, as for the other game types (data names "Type,Corvel.Brolt").
        Engine::Reflect::Module& canvasUI = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        UILayoutDirection::DescribeType(canvasUI);
        NonDrawableRaycastBlocker::DescribeType(canvasUI);
        CanvasVisibility::DescribeType(canvasUI);
        BubbleRoot::DescribeType(canvasUI);
        ButtonTargetGraphic::DescribeType(canvasUI);
        ButtonTargetGraphicApplier::DescribeType(canvasUI);
        SpriteInfo::DescribeType(canvasUI);
        TextureInfo::DescribeType(canvasUI);
        Extended::UI::Button::ButtonScale::DescribeType(canvasUI);
        Extended::UI::Button::ButtonShortcut::DescribeType(canvasUI);
        Scroll::ScrollSpring::DescribeType(canvasUI);
        Scroll::ScrollReset::DescribeType(canvasUI);
        Scroll::ScrollResetToPosition::DescribeType(canvasUI);
        Scroll::ScrollFocus::DescribeType(canvasUI);
        Scroll::ThresholdScroll::DescribeType(canvasUI);
        TiledTemplate::UITiledTemplateBase::DescribeType(canvasUI);
        TiledTemplate::UITiledTemplateDefault::DescribeType(canvasUI);
        TiledTemplate::UITiledTemplateByRectSize::DescribeType(canvasUI);
    });
}

}  // namespace Corvel::CanvasUI
