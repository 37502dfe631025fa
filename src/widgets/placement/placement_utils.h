#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "widgets/placement/pivot2d.h"

namespace Engine {
class Transform;
class Widget;
class WidgetLabel;
class WidgetPanel;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// The settings an anchor run reads.
class IPlacementAnchor {
public:
    virtual ~IPlacementAnchor() = default;
    // The node that is moved.
    virtual Engine::Transform& transform() const = 0;
    // The element is turned by 90 degrees: its own width and height and pivot axes swap.
    virtual bool rotate() const = 0;
    virtual bool useScreenAnchor() const = 0;
    virtual Engine::Vector2 screenOffsetScale() const = 0;
    virtual Engine::Transform* anchorSource() const = 0;
    virtual Pivot2D anchorType() const = 0;
    virtual bool pixelPerfect() const = 0;
    virtual Engine::Transform* anchorRelative() const = 0;
    virtual Engine::Vector2 relativeOffset() const = 0;
    virtual Engine::Vector2 anchorDelta() const = 0;
    virtual bool considerInactive() const = 0;
    virtual Engine::Vector2 selfScale() const = 0;
    virtual Engine::Vector2 GetSelfSize() const = 0;
    virtual Engine::Vector2 GetSelfPivot() const = 0;
};

// The measuring and anchoring maths of the placement elements. Bounds are boxes in the
// local space of a given node, widget sizes in virtual pixels, offsets in screen pixels.
class PlacementUtils {
public:
    PlacementUtils() = delete;

    // One measurement an element makes.
    class PlacementData {
    public:
        PlacementData() = default;
        PlacementData(Engine::Transform* source, Engine::Transform* target, bool useScreen);

        Engine::Ref<Engine::Transform> target;
        Engine::Ref<Engine::WidgetPanel> panel;
        Engine::Ref<Engine::Transform> source;
        Engine::Ref<Engine::Widget> widget;
        bool useScreen = false;
        Engine::Vector2 screenOffsetScale;
        bool considerInactive = false;

        // The element measures its own node.
        bool self() const;
    };

    // The safe-area offsets in screen pixels, published by the safe-area manager.
    static inline float screenLeftOffset = 0.0f;
    static inline float screenRightOffset = 0.0f;
    static inline float screenTopOffset = 0.0f;
    static inline float screenBottomOffset = 0.0f;

    static Engine::Bounds CalculateBounds(const PlacementData& data);
    // The safe screen area in the units of the widget root above `target`, centred on the
    // screen's centre; a zero box while the screen has no size.
    static Engine::Bounds CalcualteScreenBounds(const Engine::Transform* target,
                                                const Engine::Vector2& screenOffsetScale);
    static Engine::Bounds CalculatePanelBounds(const Engine::WidgetPanel& panel, const Engine::Transform* node,
                                               const Engine::Vector2& screenOffsetScale);
    static Engine::Bounds CalculateChildrenBounds(const Engine::Transform& target, const Engine::Transform& relativeTo,
                                                  bool considerInactive);
    static Engine::Bounds CalculateWidgetBounds(Engine::Widget& widget, const Engine::Transform& node,
                                                const Engine::Transform& relativeTo, bool considerInactive);
    static Engine::Bounds CalculateObjectBounds(const Engine::Transform& node, const Engine::Transform& relativeTo,
                                                bool considerInactive);
    static Engine::Bounds CalculateLabelBounds(Engine::WidgetLabel& label, const Engine::Transform& node,
                                               const Engine::Transform& relativeTo, bool considerInactive);

    // Rounds halves to even, after adding 0.45 when `pixelPerfect`; saturates at the int
    // range, and NaN gives 0.
    static int32_t ToPixels(float value, bool pixelPerfect);

    static Engine::Bounds GetAnchorBounds(const IPlacementAnchor& anchor, PlacementData& data);
    static Engine::Vector3 GetAnchorPosition(const IPlacementAnchor& anchor, PlacementData& data);
    static void SetPosition(const IPlacementAnchor& anchor, const Engine::Vector3& position);
    static void UpdateAnchor(const IPlacementAnchor& anchor, PlacementData& data);

    // Clears the four offsets (tests).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
