/*
 * Declares the rules that a placement panel runs to size, anchor or clip nodes, and a behaviour
 * that requests a run when bound data updates. Settings from scene data are kept apart from the
 * handles and measuring data with a leading underscore, which FindComponents or Awake fills in.
 * The two anchoring rules also implement IPlacementAnchor, through which the shared maths in
 * PlacementUtils reads their settings. Where a field would clash with an accessor of that
 * interface, the field carries a trailing underscore.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

namespace Engine {
class Transform;
class Widget;
class WidgetPanel;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets::Binding {
class DataReceiverWidget;
}

namespace Corvel::Brolt {

// Sizes a widget from a measured source and anchors it to a side of another.
class PlacementElementWidget : public PlacementElement, public IPlacementAnchor {
public:
    // Bit 1 sets the width, bit 2 the height.
    enum class SizeType : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    // Set from scene data (registered under the names without the trailing underscore).
    bool rotate_ = false;
    // Goes into the anchor's measuring data together with anchorSource_ when FindComponents runs.
    bool useScreenAnchor_ = false;
    // Separate from screenOffsetScaleOnSize, so anchoring and sizing can treat the screen offsets
    // differently.
    Engine::Vector2 screenOffsetScaleOnAncor;
    Engine::Ref<Engine::Transform> anchorSource_;
    // Center is a real anchor with value 0; Pivot2D::None stands for having no anchor.
    Pivot2D anchorType_ = Pivot2D::Center;
    bool anchorPixelPerfect = true;
    Engine::Ref<Engine::Transform> anchorRelative_;
    Engine::Vector2 anchorRelativeOffset;
    Engine::Vector2 anchorWidgetScale{1.0f, 1.0f};
    Engine::Vector2 anchorDelta_;
    bool anchorConsiderInactive = false;
    // Either this or sizeSource is needed for sizing; with neither, UpdateSize returns before it
    // measures.
    bool useScreenSize = false;
    Engine::Vector2 screenOffsetScaleOnSize;
    Engine::Ref<Engine::Transform> sizeSource;
    // The default leaves the widget's size alone even when a source is set.
    SizeType sizeType = SizeType::None;
    bool sizePixelPerfect = true;
    // Multiplies the measured size before sizeDelta is added: 300 with scale 0.5 and delta 20
    // gives 170.
    Engine::Vector2 sizeScale{1.0f, 1.0f};
    Engine::Vector2 sizeDelta;
    bool sizeConsiderInactive = false;

    Engine::Ref<Engine::Widget> _widget;
    Engine::Ref<Engine::Transform> _transform;
    // Kept apart from _sizeData because the anchor and the size may measure different sources with
    // different flags.
    PlacementUtils::PlacementData _acnhorData;
    PlacementUtils::PlacementData _sizeData;

    // Has to run before UpdatePlacement, which returns at once while _widget is empty.
    void FindComponents() override;
    void UpdatePlacement() override;
    // Can be called alone to resize the widget without the anchor step.
    void UpdateSize();

    // The qualified call reaches the component's own transform; an unqualified one would call this
    // override again without end.
    Engine::Transform& transform() const override { return Component::transform(); }
    bool rotate() const override { return rotate_; }
    bool useScreenAnchor() const override { return useScreenAnchor_; }
    Engine::Vector2 screenOffsetScale() const override { return screenOffsetScaleOnAncor; }
    Engine::Transform* anchorSource() const override { return anchorSource_.get(); }
    Pivot2D anchorType() const override { return anchorType_; }
    bool pixelPerfect() const override { return anchorPixelPerfect; }
    Engine::Transform* anchorRelative() const override { return anchorRelative_.get(); }
    Engine::Vector2 relativeOffset() const override { return anchorRelativeOffset; }
    Engine::Vector2 anchorDelta() const override { return anchorDelta_; }
    bool considerInactive() const override { return anchorConsiderInactive; }
    Engine::Vector2 selfScale() const override { return anchorWidgetScale; }
    // In whole widget units as floats; an empty vector when the widget is gone.
    Engine::Vector2 GetSelfSize() const override;
    Engine::Vector2 GetSelfPivot() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Sizes a clipping panel's region from a measured source.
class PlacementElementWidgetPanel : public PlacementElement {
public:
    // Same bits as in the widget element: 1 for the width, 2 for the height, 3 for both.
    enum class SizeType : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    // Set from scene data.
    bool rotate = false;
    bool useScreenSize = false;
    Engine::Ref<Engine::Transform> sizeSource;
    SizeType sizeType = SizeType::None;
    Engine::Vector2 sizeScale{1.0f, 1.0f};
    Engine::Vector2 sizeDelta;

    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::WidgetPanel> _panel;
    // Holds the measuring data built from sizeSource, not the source reference itself.
    PlacementUtils::PlacementData _sizeSource;

    void FindComponents() override;
    // Sizes the clip region only; there is no anchor step.
    void UpdatePlacement() override;
    void UpdateSize();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Puts the node's origin on a side or corner of a measured box.
class PlacementElementTranformAnchor : public PlacementElement, public IPlacementAnchor {
public:
    // Set from scene data (registered under the names without the trailing underscore).
    bool useScreenAnchor_ = false;
    Engine::Vector2 screenOffsetScale_;
    Engine::Ref<Engine::Transform> anchorSource_;
    Pivot2D anchorType_ = Pivot2D::Center;
    bool pixelPerfect_ = true;
    Engine::Ref<Engine::Transform> anchorRelative_;
    Engine::Vector2 relativeOffset_;
    Engine::Vector2 anchorDelta_;
    bool considerInactive_ = false;

    Engine::Ref<Engine::Transform> _transform;
    PlacementUtils::PlacementData _acnhorData;

    void FindComponents() override;
    void UpdatePlacement() override;

    Engine::Transform& transform() const override { return Component::transform(); }
    // A bare transform has no box of its own, so rotation is off and the scale, size and pivot
    // below are empty vectors.
    bool rotate() const override { return false; }
    bool useScreenAnchor() const override { return useScreenAnchor_; }
    Engine::Vector2 screenOffsetScale() const override { return screenOffsetScale_; }
    Engine::Transform* anchorSource() const override { return anchorSource_.get(); }
    Pivot2D anchorType() const override { return anchorType_; }
    bool pixelPerfect() const override { return pixelPerfect_; }
    Engine::Transform* anchorRelative() const override { return anchorRelative_.get(); }
    Engine::Vector2 relativeOffset() const override { return relativeOffset_; }
    Engine::Vector2 anchorDelta() const override { return anchorDelta_; }
    bool considerInactive() const override { return considerInactive_; }
    Engine::Vector2 selfScale() const override { return {}; }
    Engine::Vector2 GetSelfSize() const override { return {}; }
    Engine::Vector2 GetSelfPivot() const override { return {}; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// Points the widget element of its node at the parent's widget, in the same pass.
class LocalContextPlacementLink : public PlacementElement {
public:
    // Empty when the node has no widget element, in which case the link does nothing.
    Engine::Ref<PlacementElementWidget> _localPlacement;

    void FindComponents() override;
    // Overwrites the element's anchorSource_ and sizeSource on every run, so values set there by
    // scene data or other code do not last.
    void UpdatePlacement() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Re-places its node's panel at the end of any frame in which a widget receiver on the node
// or below it updated.
class PlacementWidgetsEventListner : public Engine::Behaviour {
public:
    // Looked up once in Awake; without a panel on the node, receiver updates are ignored.
    Engine::Ref<PlacementPanel> _panel;
    // Handles and not bare pointers, since a receiver may be destroyed before the listener.
    std::vector<Engine::Ref<Widgets::Binding::DataReceiverWidget>> _dataReceivers;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Subscribes here and unsubscribes in OnDestroy, so disabling the listener does not end its
    // subscriptions.
    void Awake() override;
    void OnDestroy() override;

private:
    void OnReceiverUpdated();
};

}  // namespace Corvel::Brolt
