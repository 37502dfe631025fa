#pragma once

#include <array>
#include <cstddef>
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
class WidgetRoot;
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
    // The widget root nearest above a node, as the parent walk finds it (inactive nodes and
    // disabled roots included), looked up again only once a node on the way there is gone,
    // has moved, or has had its components or children changed: a panel's run asks for it
    // once per element.
    class RootLookup {
    public:
        const Engine::WidgetRoot* Find(const Engine::Transform& from);

    private:
        static constexpr size_t kKept = 8;
        // From `from` up to the root's node, or to the top when there is none.
        std::array<Engine::Ref<Engine::Transform>, kKept> _path;
        std::array<uint32_t, kKept> _versions{};
        size_t _length = 0;
        Engine::Ref<Engine::WidgetRoot> _root;
        bool _found = false;
    };

    class PlacementData {
    public:
        PlacementData() = default;
        PlacementData(Engine::Transform* source, Engine::Transform* target, bool useScreen);

        Engine::Ref<Engine::Transform> target;
        Engine::Ref<Engine::WidgetPanel> panel;
        Engine::Ref<Engine::Transform> source;
        Engine::Ref<Engine::Widget> widget;
        // The widget as a label, when it is one: a label measures by its printed size.
        Engine::Ref<Engine::WidgetLabel> label;
        mutable RootLookup targetRoot;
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
    // The same in the units of `root` (none: screen pixels).
    static Engine::Bounds ScreenBoundsIn(const Engine::WidgetRoot* root, const Engine::Vector2& screenOffsetScale);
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
