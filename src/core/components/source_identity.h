#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"

namespace Corvel::Subscriptions::Detail {

// Sources compare by identity, as references do: two handles to one object are the same
// source whatever the object's own equality says, and a destroyed engine object is still
// the object it was (it is set, so it is not none).

template <typename T>
bool IsNone(const std::shared_ptr<T>& source) {
    return source == nullptr;
}
template <typename T>
bool IsNone(const Engine::Ref<T>& source) {
    return !source.IsAssigned();
}
inline bool IsNone(const Engine::Any& source) { return source.IsNull(); }

template <typename T>
bool SameSource(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    return a == b;
}
template <typename T>
bool SameSource(const Engine::Ref<T>& a, const Engine::Ref<T>& b) {
    return a.instanceId() == b.instanceId();
}
// Shared objects by address (their Equals may be a value equality); handles and boxed
// values by the Any's equality, which for handles is the object's identity.
inline bool SameSource(const Engine::Any& a, const Engine::Any& b) {
    if (a.Kind() == Engine::AnyKind::Object && b.Kind() == Engine::AnyKind::Object) {
        return a.As<std::shared_ptr<Engine::SharedObject>>() == b.As<std::shared_ptr<Engine::SharedObject>>();
    }
    return a.Equals(b);
}

}  // namespace Corvel::Subscriptions::Detail
