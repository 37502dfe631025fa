/*
 * Describes the canvas widgets to the reflection registry under one module. RegisterCanvasUITypes
 * hands the registry a callback that defines the module and then calls the DescribeType of one
 * class after another. Most of those functions are defined beside their classes; the ones for the
 * layout direction and the raycast blocker are defined here. The headers above are needed because
 * each call names a member of its class.
 */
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
// Canvas kit layout groups, fitters and mesh effects.
#include "widgets/canvas_ui/fitter/ui_fitters.h"
#include "widgets/canvas_ui/layout/circle_layout_via_rotation.h"
#include "widgets/canvas_ui/layout/grid_layout_groups.h"
#include "widgets/canvas_ui/layout/layout_force_rebuilder.h"
#include "widgets/canvas_ui/layout/wheel_layout.h"
#include "widgets/canvas_ui/mesh_effects/base_outline.h"
#include "widgets/canvas_ui/mesh_effects/tiled_effect.h"
#include "widgets/canvas_ui/mesh_effects/ui_gradient_utils.h"
#include "widgets/canvas_ui/mesh_effects/ui_gradients.h"
#include "widgets/canvas_ui/mesh_effects/ui_mesh_flips.h"

namespace Corvel::CanvasUI {

// The class is registered without a factory, since it serves here as the owner of the Mode enum.
// The enum is registered separately, with a plus sign between the owner's name and its own. The
// value names are plain strings, so renaming an enumerator in C++ does not change the name that
// reflection uses.
void UILayoutDirection::DescribeType(Engine::Reflect::Module& module) {
    module.Class<UILayoutDirection>("Corvel.CanvasUI.UILayoutDirection").NoFactory();
    module.Enum<Mode>("Corvel.CanvasUI.UILayoutDirection+Mode")
        .Value("None", Mode::None)
        .Value("Horizontal", Mode::Horizontal)
        .Value("Vertical", Mode::Vertical)
        .Value("Both", Mode::Both);
}

// Names CanvasGraphic as the base, so reflection knows the blocker as a kind of graphic, and adds
// no fields of its own.
void NonDrawableRaycastBlocker::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<NonDrawableRaycastBlocker>(module, "Corvel.CanvasUI.NonDrawableRaycastBlocker")
        .Base<Engine::CanvasGraphic>();
}

void RegisterCanvasUITypes() {
    // The library name identifies this registration block and differs from the name of the module
    // that receives the types. The callback captures nothing, so it does not depend on any local
    // state when the registry runs it.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.CanvasKit", [] {
        // The game's own module, as for the other game types (data names "Type,Corvel.Brolt").
        Engine::Reflect::Module& canvasUI = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // The list is kept by hand. A new widget needs its header included above and a call here;
        // when the call is forgotten the code still compiles, but this block does not describe the
        // type. The layout direction comes first, ahead of BubbleRoot, which has members of its
        // Mode type.
        UILayoutDirection::DescribeType(canvasUI);
        NonDrawableRaycastBlocker::DescribeType(canvasUI);
        CanvasVisibility::DescribeType(canvasUI);
        BubbleRoot::DescribeType(canvasUI);
        ButtonTargetGraphic::DescribeType(canvasUI);
        ButtonTargetGraphicApplier::DescribeType(canvasUI);
        SpriteInfo::DescribeType(canvasUI);
        TextureInfo::DescribeType(canvasUI);
        // Extended is found in the enclosing Corvel namespace, not inside CanvasUI, and the
        // registered names of these two types follow that.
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
        // Canvas kit layout groups, fitters and mesh effects.
        Layout::BaseGridLayoutGroup::DescribeType(canvasUI);
        Layout::BetterGridLayoutGroup::DescribeType(canvasUI);
        Layout::GridLayoutGroupWithOffsets::DescribeType(canvasUI);
        Layout::WheelLayout::DescribeType(canvasUI);
        Layout::CircleLayoutViaRotation::DescribeType(canvasUI);
        Layout::LayoutForceRebuilder::DescribeType(canvasUI);
        // The base comes before the fitters because their descriptions name it as their base type;
        // in this order it is already described when they do.
        Fitter::UIFitterBase::DescribeType(canvasUI);
        // A fitter with an enum of its own registers it inside its DescribeType, so such enums,
        // for example the Mode of UIScaleFitter, need no call in this list.
        Fitter::UIFillInFreeSpaceFitter::DescribeType(canvasUI);
        Fitter::UIMinMaxSizeFitter::DescribeType(canvasUI);
        Fitter::UIRotatedFitter::DescribeType(canvasUI);
        Fitter::UISaveSizeAndScaleFitter::DescribeType(canvasUI);
        Fitter::UIScaleFitter::DescribeType(canvasUI);
        Fitter::UISizeByChildrenFitter::DescribeType(canvasUI);
        Fitter::UIStretchFitter::DescribeType(canvasUI);
        UIGradient::UIGradientUtils::DescribeType(canvasUI);
        UIGradient::UIBaseGradient::DescribeType(canvasUI);
        UIGradient::UIGradient::DescribeType(canvasUI);
        UIGradient::UICornersGradient::DescribeType(canvasUI);
        UIGradient::UITextGradient::DescribeType(canvasUI);
        UIGradient::UITextCornersGradient::DescribeType(canvasUI);
        MeshEffects::UIMeshUVFlip::DescribeType(canvasUI);
        MeshEffects::UIMeshVertexFlip::DescribeType(canvasUI);
        MeshEffects::BaseOutline::DescribeType(canvasUI);
        MeshEffects::CustomOutline::DescribeType(canvasUI);
        MeshEffects::OutlineAndShadow::DescribeType(canvasUI);
        MeshEffects::TiledEffect::DescribeType(canvasUI);
    });
}

}  // namespace Corvel::CanvasUI
