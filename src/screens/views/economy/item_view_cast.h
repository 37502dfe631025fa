#pragma once

#include <memory>

#include "app/db/db_item.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"

namespace Corvel::Brolt::ItemViewCast {

// The held item as a T when it is an engine object (a data item among them) or a shared
// object of that kind; null for none and for anything else.
template <typename T>
const T* As(const Engine::Any& item) {
    if (item.IsNull()) return nullptr;
    Engine::Ref<Engine::Object> object;
    if (item.TryGet(object)) return dynamic_cast<const T*>(object.get());
    std::shared_ptr<Engine::SharedObject> shared;
    if (item.TryGet(shared)) return dynamic_cast<const T*>(shared.get());
    return nullptr;
}

}  // namespace Corvel::Brolt::ItemViewCast
