#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Engine {

class Object;
template <typename T>
class Ref;
class Transform;
struct CloneOptions;
struct Quaternion;
struct Vector3;

namespace detail {

// The block every Ref to one object shares. `object` is cleared when the object is
// destroyed, so a Ref outliving its object reads as none instead of dangling.
struct ObjectControl {
    Object* object = nullptr;
    int32_t instanceId = 0;
    // The object's class, noted the first time a handle to it is boxed, so a boxed
    // handle still names its type after the object is gone.
    const std::type_info* type = nullptr;
};

}  // namespace detail

// Root of every engine object: scene nodes, components and assets. An object has a
// process-wide unique instance id (never 0) and a name. Objects are never copied; a
// clone is a new object. Who frees the memory depends on the kind: nodes are owned by
// their parent or scene, components by their node, assets by whoever loaded them.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int32_t GetInstanceID() const { return control_->instanceId; }
    // How many handles (Refs, boxed handles) to this object exist now; what the resource
    // store asks when it releases assets no longer referenced.
    int64_t handleCount() const { return control_.use_count() - 1; }
    // A component's name is its node's name.
    virtual const std::string& name() const { return name_; }
    virtual void set_name(std::string name) { name_ = std::move(name); }

    // True between a deferred Destroy request and the end of the frame that carries it out.
    bool destroyRequested() const { return destroyRequested_; }

    // "name (Type)", the type's name without namespace.
    virtual std::string ToString() const;

    // The registration block (see RegisterCoreTypes).
    static void DescribeType(Reflect::Module& module);

    // Deferred destruction: carried out at the end of the frame, or once `delay` seconds
    // of game time have passed. A none or destroyed reference does nothing.
    static void Destroy(const Ref<Object>& obj, float delay = 0.0f);
    // Destroys now, inside this call.
    static void DestroyImmediate(const Ref<Object>& obj);
    // Keeps a scene node (or the node of a component) across scene loads. Applies to
    // the root of its tree, since a tree never spans two scenes.
    static void DontDestroyOnLoad(const Ref<Object>& obj);

    // Deep clones of a node, or of a component's node returning the copy's component
    // (see SceneCloner and CloneOptions). Defined with SceneCloner.
    template <typename T>
    static T& Instantiate(const T& original, const CloneOptions& options);
    template <typename T>
    static T& Instantiate(const T& original);
    template <typename T>
    static T& Instantiate(const T& original, const Vector3& position, const Quaternion& rotation);
    template <typename T>
    static T& Instantiate(const T& original, Transform* parent, bool worldPositionStays = false);
    template <typename T>
    static T& Instantiate(const T& original, const Vector3& position, const Quaternion& rotation, Transform* parent);

protected:
    Object();
    explicit Object(std::string name);

    // Runs the object's own destruction: engine kinds send their callbacks and release
    // their parts here. The default marks the object dead; its owner frees the memory.
    virtual void DestroyNow();

    // Clears the control block: from here on every Ref reads as none.
    void MarkDead();

private:
    template <typename T>
    friend class Ref;
    friend class DestroyQueue;
    friend class SceneRuntime;

    std::shared_ptr<detail::ObjectControl> control_;
    std::string name_;
    bool destroyRequested_ = false;
    bool destroying_ = false;
};

}  // namespace Engine

// Every user of objects handles them through Ref.
#include "engine/core/ref.h"
