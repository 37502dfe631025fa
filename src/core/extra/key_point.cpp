/*
 * Enabled points sit in one static list, and a look-up compares each point's current key(), so a
 * renamed node or a changed _key counts at once without registering again. OnEnable adds a point,
 * while OnDisable and the destructor take it out through Unregister. Find stops at the first
 * match; the FindAll forms hand back sequences produced by the Walk coroutines. KeyPointDBItem and
 * KeyPointUtils build the key text and pass it on to the KeyPoint look-ups.
 */
#include "core/extra/key_point.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"

namespace Corvel {

std::vector<Engine::Ref<KeyPoint>>& KeyPoint::_points() {
    static std::vector<Engine::Ref<KeyPoint>> points;
    return points;
}

KeyPoint::~KeyPoint() { Unregister(); }

std::string KeyPoint::key() const { return _key.empty() ? sceneNode().name() : _key; }

void KeyPoint::OnEnable() {
    const std::string own = key();
    // The newcomer gives way: a unique point that finds its key taken destroys its own node and
    // does not join the list. Just its own flag counts, so a later point without _unique may share
    // the key.
    if (_unique) {
        for (const Engine::Ref<KeyPoint>& point : _points()) {
            if (point && point.get() != this && point->key() == own) {
                sceneNode().SetActive(false);
                Engine::Object::Destroy(Engine::Ref<Engine::SceneNode>(&sceneNode()));
                return;
            }
        }
    }
    _points().push_back(Engine::Ref<KeyPoint>(this));
}

void KeyPoint::OnDisable() { Unregister(); }

void KeyPoint::Unregister() {
    auto& points = _points();
    // Also drops references to points already destroyed. For a point that is not listed this
    // removes nothing of its own, so the destructor may repeat what OnDisable did.
    std::erase_if(points, [this](const Engine::Ref<KeyPoint>& point) { return point.get() == this || !point; });
}

Engine::Ref<KeyPoint> KeyPoint::Find(std::string_view key) {
    if (key.empty()) return {};
    for (const Engine::Ref<KeyPoint>& point : _points()) {
        if (point && point->key() == key) return point;
    }
    return {};
}

// Takes the key by value because a coroutine keeps its parameters in its frame; a string_view
// there could outlive the caller's text.
Engine::Generator<Engine::Ref<KeyPoint>> KeyPoint::Walk(std::string key) {
    // By position: the registry may change while the sequence is walked.
    for (size_t i = 0; i < _points().size(); ++i) {
        // A copy of the reference, since the list may reallocate while the coroutine is suspended
        // at co_yield.
        Engine::Ref<KeyPoint> point = _points()[i];
        if (point && point->key() == key) co_yield point;
    }
}

Engine::Generator<Engine::Ref<Engine::SceneNode>> KeyPoint::WalkNodes(std::string key) {
    for (size_t i = 0; i < _points().size(); ++i) {
        Engine::Ref<KeyPoint> point = _points()[i];
        if (point && point->key() == key) co_yield Engine::Ref<Engine::SceneNode>(&point->sceneNode());
    }
}

std::optional<Engine::Enumerable<Engine::Ref<KeyPoint>>> KeyPoint::FindAll(std::string_view key) {
    // nullopt means that no key was given; a key without matches gives an empty sequence instead.
    if (key.empty()) return std::nullopt;
    return Engine::Enumerable<Engine::Ref<KeyPoint>>::FromGenerator(&Walk, std::string(key));
}

Engine::Ref<Engine::SceneNode> KeyPoint::FindSceneNode(std::string_view key) {
    Engine::Ref<KeyPoint> point = Find(key);
    return point ? Engine::Ref<Engine::SceneNode>(&point->sceneNode()) : Engine::Ref<Engine::SceneNode>();
}

std::optional<Engine::Enumerable<Engine::Ref<Engine::SceneNode>>> KeyPoint::FindAllSceneNodes(std::string_view key) {
    if (key.empty()) return std::nullopt;
    return Engine::Enumerable<Engine::Ref<Engine::SceneNode>>::FromGenerator(&WalkNodes, std::string(key));
}

// ---- KeyPointDBItem

std::string KeyPointDBItem::key() const {
    if (!_item) throw Engine::NullReferenceException("The key point has no item");
    // With an item named Sword and a _key of "@grip" the key is "Sword@grip", the same text
    // KeyPointUtils::FindPoint builds from "Sword" and "grip".
    return _item->name() + GetBaseKey();
}

namespace {
Engine::Ref<KeyPointDBItem> ItemPoint(const Engine::Ref<KeyPoint>& point) {
    if (!point) return {};
    Engine::Ref<KeyPointDBItem> typed = point.As<KeyPointDBItem>();
    if (!typed) throw Engine::InvalidCastException("The key point " + point->key() + " is not a data-item key point");
    return typed;
}
// A null item gives an empty name, which the KeyPoint look-ups answer with none or nullopt.
std::string NameOf(const DB::IDBItem* item) { return item == nullptr ? std::string() : item->name(); }
}  // namespace

Engine::Ref<KeyPointDBItem> KeyPointDBItem::Find(const DB::IDBItem* item) {
    return ItemPoint(KeyPoint::Find(NameOf(item)));
}

Engine::Ref<KeyPointDBItem> KeyPointDBItem::Find(const DB::IDBItem* item, std::string_view key) {
    // Joined without a separator, so the key passed in must match _key in full. With a null item
    // the key alone is searched.
    return ItemPoint(KeyPoint::Find(NameOf(item) + std::string(key)));
}

std::optional<Engine::Enumerable<Engine::Ref<KeyPoint>>> KeyPointDBItem::FindAll(const DB::IDBItem* item) {
    return KeyPoint::FindAll(NameOf(item));
}

Engine::Ref<Engine::SceneNode> KeyPointDBItem::FindSceneNode(const DB::IDBItem* item) {
    return KeyPoint::FindSceneNode(NameOf(item));
}

std::optional<Engine::Enumerable<Engine::Ref<Engine::SceneNode>>> KeyPointDBItem::FindAllSceneNodes(
    const DB::IDBItem* item) {
    return KeyPoint::FindAllSceneNodes(NameOf(item));
}

// ---- KeyPointUtils

Engine::Ref<KeyPoint> KeyPointUtils::FindPoint(const Engine::Object* obj, std::string_view key) {
    return FindPoint(obj == nullptr ? std::string_view() : std::string_view(obj->name()), key);
}

Engine::Ref<KeyPoint> KeyPointUtils::FindPoint(std::string_view name, std::string_view key) {
    // The "@" keeps the joined text from being empty, so a null object still searches, for "@" and
    // the key.
    return KeyPoint::Find(std::string(name) + "@" + std::string(key));
}

// ---- registration

void KeyPoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<KeyPoint>(module, "Corvel.KeyPoint")
        .Base<Engine::Behaviour>()
        .Field("_unique", &KeyPoint::_unique, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_key", &KeyPoint::_key, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("key", &KeyPoint::key);
}

void KeyPointDBItem::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<KeyPointDBItem>(module, "Corvel.KeyPointDBItem")
        .Base<KeyPoint>()
        .Field("_item", &KeyPointDBItem::_item, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("item", &KeyPointDBItem::item);
}

}  // namespace Corvel
