#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2_int.h"
#include "engine/resources/data_asset.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_root.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Widgets {

// Gives the widgets on its node and below a block of draw depths chosen by a bound integer:
// widget i (sorted by authored depth) gets startDepth + value × totalDepth + i, so bound
// values 0, 1, 2 give consecutive blocks that keep the authored order.
class WidgetsDepth : public Corvel::Binding::DataReceiver {
public:
    // Set from scene data.
    int32_t startDepth = 0;
    // 0 stands for the number of widgets found.
    int32_t totalDepth = 0;
    Delegates::PropertyDelegate depthProperty;

    std::vector<Engine::Ref<Engine::Widget>> _widgets;
    std::optional<int32_t> _currentDepth;

    // startDepth + value × totalDepth + index, worked out in 64 bits and clamped to the int range.
    static int32_t BlockDepth(int32_t startDepth, int32_t value, int32_t totalDepth, int32_t index);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

// Turns its node's local z into a depth shift of the node's subtree: at z −3 the depths are
// raised by 3, at z 2 lowered by 2.
class AdjustDepthByLocalZ : public Engine::Behaviour {
public:
    int32_t _oldDepth = 0;
    Engine::Ref<Engine::Transform> _transform;

    // −z truncated towards zero, saturated at the int range; 0 for not-a-number.
    static int32_t DepthOf(float localZ);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void LateUpdate() override;
};

// Gives its node's widgets the package's parent-changed notification after every frame in
// which the node came under another parent (and at the first frame after re-enabling).
class MarkParentAsChanged : public Engine::Behaviour {
public:
    // Set from scene data: collect the widgets again at every change.
    bool dynamicWidgetList = false;

    std::vector<Engine::Ref<Engine::Widget>> _widgets;
    Engine::Ref<Engine::Transform> _parent;
    Engine::Ref<Engine::Transform> _transform;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;
    // One widget's notification.
    virtual void Notify(Engine::Widget& widget) { widget.NotifyParentChanged(); }

private:
    void CollectWidgets();

    // False until the parent is known (at the first frame, and after a disable).
    bool parentKnown_ = false;
};

// How a widget root and its camera are set up: data only, read by no code at run time.
struct WidgetRootSettings {
    float cameraSize = 0.0f;
    int32_t cameraLayerMask = 0;
    Engine::Vector2Int resolution;
    Engine::WidgetRoot::Scaling scalingStyle = Engine::WidgetRoot::Scaling::Flexible;
    bool fitWidth = false;
    bool fitHeight = false;

    // Camera size 1, layer 5 only (mask 32), 1920 × 1080, constrained scaling, fit height only.
    static WidgetRootSettings CreateDefaultSettings();

    friend bool operator==(const WidgetRootSettings& a, const WidgetRootSettings& b) = default;

    static void DescribeType(Engine::Reflect::Module& module);
};

class WidgetRootSettingsInfo : public Engine::DataAsset {
public:
    WidgetRootSettings rootSettings = WidgetRootSettings::CreateDefaultSettings();

    static void DescribeType(Engine::Reflect::Module& module);
};

struct WidgetRootExtraSettings {
    float cameraDepth = 0.0f;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Widgets
