#pragma once

#include <string>
#include <vector>

#include "core/extra/key_point.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The scene's key point of a data item: the point registered under the item's name followed
// by `key`. Looked up on demand and kept once found; a new item looks again.
class GUIItemViewDBItemPoint : public GUIDBItemView {
public:
    // Set from data.
    std::string key;

    Engine::Ref<KeyPointDBItem> point() const;
    bool hasPoint() const { return static_cast<bool>(point()); }
    // None without a point.
    Engine::Ref<Engine::Transform> pointTransform() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override { _point = {}; }
    void OnClear() override { _point = {}; }

private:
    mutable Engine::Ref<KeyPointDBItem> _point;
};

// Links two views that show the same item: a source view marks a position, and a target
// view of the same key finds the source that shows the very same item. Every enabled view is
// listed process-wide in the order it was enabled; a target looks when its item is set, so a
// source enabled later is found only at the target's next item.
class GUIItemViewKeyPoint : public GUIItemView {
public:
    // Set from data.
    bool source = false;
    std::string key;
    // None when no source was found, and always for a source.
    Engine::Ref<GUIItemViewKeyPoint> keyPoint;

    bool hasPoint() const { return !source && static_cast<bool>(keyPoint); }
    Engine::Ref<Engine::Transform> keyPointTransform() const;

    // Tests: forget every listed view.
    static void Reset() { _points.clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

    static std::vector<Engine::Ref<GUIItemViewKeyPoint>> _points;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdateItem() override;
    void OnClear() override { keyPoint = {}; }
};

}  // namespace Corvel::Brolt
