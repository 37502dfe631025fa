/*
 * Gives engine objects their identity and their ways of being destroyed. Each object shares a
 * control block that holds its address and id; the address is cleared when the object dies, while
 * the block can live on. Destroy normally defers to the context's destroy queue, and
 * DestroyImmediate acts at once unless the target is still under construction.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/destroy_queue.h"
#include "engine/core/frame_time.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_runtime.h"
#include "engine/reflect/module.h"

namespace Engine {

namespace {

// Relaxed order is enough because only the number's uniqueness matters. After 2147483647 the
// counter wraps to the lowest negative value and climbs towards 0, which is skipped.
int32_t NextInstanceId() {
    static std::atomic<int32_t> next{1};
    int32_t id = next.fetch_add(1, std::memory_order_relaxed);
    while (id == 0) {  // after wrapping; 0 means "no object"
        id = next.fetch_add(1, std::memory_order_relaxed);
    }
    return id;
}

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc, so it must be released with free.
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    std::string name = status == 0 && text ? std::string(text.get()) : std::string(type.name());
    const auto cut = name.find('<');
    // Searching back from the first '<' ignores namespaces inside template arguments:
    // "Engine::Foo<Engine::Bar>" becomes "Foo<Engine::Bar>".
    const auto colon = name.rfind("::", cut);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

Object::Object() : control_(std::make_shared<detail::ObjectControl>()) {
    control_->object = this;
    control_->instanceId = NextInstanceId();
}

// Delegating first means the control block exists before the name is set.
Object::Object(std::string name) : Object() { name_ = std::move(name); }

Object::~Object() { MarkDead(); }

// May run twice, from DestroyNow and again from the destructor; the second run changes nothing.
void Object::MarkDead() {
    if (control_->object == this) {
        control_->object = nullptr;
    }
}

void Object::DestroyNow() { MarkDead(); }

std::string Object::ToString() const { return name() + " (" + SimpleTypeName(typeid(*this)) + ")"; }

void Object::Destroy(const Ref<Object>& obj, float delay) {
    Object* target = obj.get();
    if (target == nullptr || target->destroying_) {
        return;
    }
    PlayerContext* context = PlayerContext::Current();
    if (context == nullptr) {
        // No frame will ever end: nothing to defer to.
        SceneRuntime::DestroyNow(*target);
        return;
    }
    if (delay > 0.0f) {
        // At frame time 12 with a delay of 2.5, the request is for time 14.5. The requested flag
        // stays unset, so a later call without delay can still queue an earlier end.
        context->destroyQueue().Request(*target, context->time().frameTime() + delay);
        return;
    }
    if (!target->destroyRequested_) {
        // Repeated calls without delay queue the object once.
        target->destroyRequested_ = true;
        context->destroyQueue().Request(*target, -1.0);
    }
}

void Object::DestroyImmediate(const Ref<Object>& obj) {
    Object* target = obj.get();
    if (target == nullptr) {
        return;
    }
    // A creating call still running on it will hand back a reference: the end of the
    // frame is the earliest it may go (see DestroyQueue).
    PlayerContext* context = PlayerContext::Current();
    if (context != nullptr && context->destroyQueue().IsUnderConstruction(*target)) {
        Destroy(obj);
        return;
    }
    SceneRuntime::DestroyNow(*target);
}

void Object::DontDestroyOnLoad(const Ref<Object>& obj) {
    Object* target = obj.get();
    if (target == nullptr) {
        return;
    }
    SceneNode* node = dynamic_cast<SceneNode*>(target);
    if (node == nullptr) {
        if (auto* component = dynamic_cast<Component*>(target)) {
            node = &component->sceneNode();
        }
    }
    if (node == nullptr) {
        return;  // assets are not in scenes; they outlive loads anyway
    }
    // Whole trees are kept, so passing a child or its component moves the topmost ancestor and
    // everything under it.
    while (node->parentNode() != nullptr) {
        node = node->parentNode();
    }
    // Checked on the root, so a node inside a template is refused too.
    if (node->isTemplate()) {
        Log::Warning("A template cannot be kept across scene loads", obj);
        return;
    }
    SceneRuntime::MoveRoot(*node, node->context().scenes().keptScene().handle());
}

}  // namespace Engine

namespace Engine {

// The quoted names are what the registry is given, so they are separate from the C++ member names.
void Object::DescribeType(Reflect::Module& module) {
    module.Class<Object>("Engine.Object")
        .NoFactory()
        .Property("name", &Object::name, &Object::set_name)
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Method("ToString", &Object::ToString);
}

}  // namespace Engine
