/*
 * Turns a target value into something reflection can work on, treating engine objects apart from
 * other values. An engine object is recognised by IsAssigned, which holds even after it is
 * destroyed, so a separate step asks whether it is still there.
 */
#include "binding/delegates/member_target.h"

#include "engine/lang/errors.h"
#include "engine/reflect/type.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Delegates {

using Engine::Any;
using Engine::Object;
using Engine::Ref;
namespace Reflect = Engine::Reflect;

MemberTarget MemberTarget::Bind(const Any& target) {
    MemberTarget bound;
    bound.value_ = target;
    Ref<Object> object = EngineObjectOf(target);
    if (object.IsAssigned()) {
        bound.isEngineObject_ = true;
        bound.engineObject_ = object;
        // For a destroyed object get() returns null and the instance stays empty. The hold is
        // still marked as an engine object, so IsAlive reports false and the hold is not mistaken
        // for a static target.
        if (Object* live = object.get()) bound.instance_ = Reflect::Instance::Of(live);
        return bound;
    }
    bound.instance_ = Reflect::Instance::Of(bound.value_);
    return bound;
}

const Engine::detail::ObjectControl* MemberTarget::engineControl() const {
    if (!isEngineObject_) return nullptr;
    return Engine::AnyHandleTraits<Ref<Object>>::ToRoot(engineObject_).control.get();
}

Any MemberTarget::Box(const Ref<Object>& object) {
    if (!object.IsAssigned()) return Any();
    return Any(object);
}

Ref<Object> MemberTarget::EngineObjectOf(const Any& target) {
    Ref<Object> object;
    if (!target.IsNull()) target.TryGet(object);
    return object;
}

bool MemberTarget::IsNull(const Any& target) { return Utils::EngineObjectUtils::IsNull(target); }

const Reflect::Type* MemberTarget::RuntimeTypeOf(const Any& target) {
    if (target.IsNull()) return nullptr;
    Ref<Object> object = EngineObjectOf(target);
    if (object.IsAssigned()) {
        Object* live = object.get();
        return live != nullptr ? Reflect::Instance::Of(live).GetType() : nullptr;
    }
    // Bind lets these exceptions through, but here they only mean that no type is known, so a
    // search for a member ends in a failed look-up and not in a throw.
    try {
        return Reflect::Instance::Of(target).GetType();
    } catch (const Engine::ArgumentException&) {
        return nullptr;  // a value of a type the registry does not know
    } catch (const Engine::NotSupportedException&) {
        return nullptr;
    }
}

}  // namespace Corvel::Delegates
