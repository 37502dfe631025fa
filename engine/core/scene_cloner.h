#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/clone_map.h"
#include "engine/core/clone_options.h"
#include "engine/core/object.h"

namespace Engine {

class Component;
class Object;
class PlayerContext;
class SceneNode;

// Deep copies of node trees. The copy is built inert (no callbacks), every component
// made afresh as its own type and given the original's stored field values, with handles
// that point into the copied tree turned to the matching copies (handles pointing
// elsewhere are kept). The copy is then put in place with its activation held back,
// `beforeAwake` runs, and only then does the copy wake where its flags and place say so.
// So a copy of an inactive original stays inactive and wakes nothing. An Awake that
// destroys the copy at once has it destroyed at the end of the frame instead, so the
// reference Clone returns stays valid (see Object::DestroyImmediate).
class SceneCloner {
public:
    SceneCloner() = delete;

    static SceneNode& Clone(const SceneNode& original, const CloneOptions& options);
    // Clones the component's node and returns the copy's matching component.
    static Component& Clone(const Component& original, const CloneOptions& options);

private:
    class Builder;
    static SceneNode& Place(PlayerContext& context, std::unique_ptr<SceneNode> copy, const SceneNode& original,
                            const CloneOptions& options);
};

template <typename T>
T& Object::Instantiate(const T& original, const CloneOptions& options) {
    if constexpr (std::is_base_of_v<SceneNode, T>) {
        return SceneCloner::Clone(original, options);
    } else {
        static_assert(std::is_base_of_v<Component, T>, "clones are made of nodes and components");
        return dynamic_cast<T&>(SceneCloner::Clone(static_cast<const Component&>(original), options));
    }
}

template <typename T>
T& Object::Instantiate(const T& original) {
    return Instantiate(original, CloneOptions{});
}

template <typename T>
T& Object::Instantiate(const T& original, const Vector3& position, const Quaternion& rotation) {
    CloneOptions options;
    options.position = position;
    options.rotation = rotation;
    return Instantiate(original, options);
}

template <typename T>
T& Object::Instantiate(const T& original, Transform* parent, bool worldPositionStays) {
    CloneOptions options;
    options.parent = parent;
    options.worldPositionStays = worldPositionStays;
    return Instantiate(original, options);
}

template <typename T>
T& Object::Instantiate(const T& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    CloneOptions options;
    options.parent = parent;
    options.position = position;
    options.rotation = rotation;
    return Instantiate(original, options);
}

}  // namespace Engine
