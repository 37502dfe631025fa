/*
 * Finds the scene position that belongs to the item a view shows, in two ways. One view looks up a
 * registered KeyPointDBItem by item and key and keeps the hit; the other pairs a target view with
 * a source view through the shared list `_points`. Enabling and disabling maintain that list, and
 * a target searches it when its item is set, so a source must by then be enabled and hold the same
 * item.
 */
#include "screens/views/menu/gui_item_view_key_points.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::vector<Engine::Ref<GUIItemViewKeyPoint>> GUIItemViewKeyPoint::_points;

Engine::Ref<KeyPointDBItem> GUIItemViewDBItemPoint::point() const {
    // Only a hit is kept: after a failed lookup `_point` stays empty, so the next read searches
    // again and can find a point registered later.
    if (_point) return _point;
    Engine::Ref<DB::IDBItem> held;
    if (!item().TryGet(held) || !held) return {};
    _point = KeyPointDBItem::Find(held.get(), key);
    return _point;
}

Engine::Ref<Engine::Transform> GUIItemViewDBItemPoint::pointTransform() const {
    const Engine::Ref<KeyPointDBItem> found = point();
    return found ? Engine::Ref<Engine::Transform>(&found->transform()) : Engine::Ref<Engine::Transform>();
}

void GUIItemViewDBItemPoint::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewDBItemPoint;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewDBItemPoint")
        .Base<GUIDBItemView>()
        .Field("key", &T::key)
        .Property("point", &T::point)
        .Property("hasPoint", &T::hasPoint)
        .Property("pointTransform", &T::pointTransform);
}

Engine::Ref<Engine::Transform> GUIItemViewKeyPoint::keyPointTransform() const {
    if (!hasPoint()) return {};
    return Engine::Ref<Engine::Transform>(&keyPoint->transform());
}

void GUIItemViewKeyPoint::OnEnable() {
    GUIItemView::OnEnable();
    _points.emplace_back(this);
}

void GUIItemViewKeyPoint::OnDisable() {
    // Also dead entries go: a view of an ended scene leaves no stale handle behind.
    std::erase_if(_points, [this](const Engine::Ref<GUIItemViewKeyPoint>& entry) {
        return entry.get() == nullptr || entry.get() == this;
    });
    GUIItemView::OnDisable();
}

void GUIItemViewKeyPoint::OnUpdateItem() {
    // The old link goes before the search, so a source or a target without a match ends with none.
    keyPoint = {};
    if (source) return;
    const Engine::Any shown = item();
    for (const Engine::Ref<GUIItemViewKeyPoint>& entry : _points) {
        const GUIItemViewKeyPoint* other = entry.get();
        // A match is a live, different view that is a source with an equal key. Of two matching
        // sources the one enabled first wins, since the loop stops at the first hit.
        if (other == nullptr || other == this || !other->source || other->key != key) continue;
        if (!other->item().Equals(shown)) continue;
        keyPoint = entry;
        return;
    }
}

void GUIItemViewKeyPoint::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewKeyPoint;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewKeyPoint")
        .Base<GUIItemView>()
        .Field("source", &T::source)
        .Field("key", &T::key)
        .Field("keyPoint", &T::keyPoint, Engine::Reflect::Private)
        .Property("hasPoint", &T::hasPoint)
        .Property("keyPointTransform", &T::keyPointTransform);
}

}  // namespace Corvel::Brolt
