#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/reflect/instance.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Delegates {

// The object a member delegate's accessors, calls and subscriptions work on, held for as
// long as they live. A target is an Any: an engine object (its Ref boxed), a shared class
// object, or a value. A shared object is kept alive by the hold; an engine object is not
// (its node owns it), so every use first checks that it has not been destroyed and raises
// NullReferenceException when it has, instead of touching freed memory.
class MemberTarget {
public:
    // The static target: no object.
    MemberTarget() = default;
    // The hold of `target`. ArgumentException when the target's class is not registered.
    static MemberTarget Bind(const Engine::Any& target);

    // An engine object as a target value; none for an empty handle.
    static Engine::Any Box(const Engine::Ref<Engine::Object>& object);
    // The engine object a target value holds, destroyed or not; empty for other targets.
    static Engine::Ref<Engine::Object> EngineObjectOf(const Engine::Any& target);
    // No target, or an engine object that has been destroyed.
    static bool IsNull(const Engine::Any& target);
    // The registered type of the target's object, as the registry sees it (an object of an
    // unregistered class as the nearest type it knows); null without a live target or for
    // a value of an unregistered type.
    static const Engine::Reflect::Type* RuntimeTypeOf(const Engine::Any& target);

    // False once an engine-object target has been destroyed; a static target is always alive.
    bool IsAlive() const { return !isEngineObject_ || engineObject_.IsAlive(); }
    // NullReferenceException once an engine-object target has been destroyed.
    void Check() const {
        if (!IsAlive()) throw Engine::NullReferenceException("The object has been destroyed");
    }
    // The control block of an engine-object target, kept as long as this target is;
    // null for other targets. Its object is null once the target is destroyed.
    const Engine::detail::ObjectControl* engineControl() const;
    // Valid while IsAlive().
    const Engine::Reflect::Instance& instance() const { return instance_; }
    const Engine::Any& value() const { return value_; }

private:
    Engine::Any value_;
    Engine::Ref<Engine::Object> engineObject_;
    Engine::Reflect::Instance instance_;
    bool isEngineObject_ = false;
};

}  // namespace Corvel::Delegates
