#pragma once

#include "app/db/app/implementation_info.h"
#include "app/db/db_resources.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/errors.h"

namespace Corvel {

// An object that stands for another (which may stand for a third).
class IObjectReferenceable {
public:
    virtual ~IObjectReferenceable() = default;
    virtual Engine::Ref<Engine::Object> target() const = 0;
};

class ObjectReferenceableUtils {
public:
    // Chains in data are short; a longer one is a cycle.
    static constexpr int32_t kMaxSteps = 64;

    ObjectReferenceableUtils() = delete;

    // The end of the chain as T; none when it ends in none; another type is an invalid cast.
    template <typename T>
    static Engine::Ref<T> GetTarget(const IObjectReferenceable& referenceable) {
        Engine::Ref<Engine::Object> current = referenceable.target();
        for (int32_t step = 0;; ++step) {
            const auto* next = dynamic_cast<const IObjectReferenceable*>(current.get());
            if (next == nullptr) break;
            if (step == kMaxSteps) {
                throw Engine::InvalidOperationException("The reference chain does not end: it leads back to itself");
            }
            current = next->target();
        }
        if (!current) return {};
        Engine::Ref<T> typed = current.As<T>();
        if (!typed)
            throw Engine::InvalidCastException("The reference's target is of another type: " + current->ToString());
        return typed;
    }
};

class DBExtraUtils {
public:
    DBExtraUtils() = delete;

    // The node's item as T, or the target of the implementation item it names.
    template <typename T>
    static Engine::Ref<T> GetDBItemWithImplementation(const Engine::SceneNode* node) {
        Engine::Ref<DB::IDBItem> item = DB::DBUtils::GetDBItem(node);
        if (Engine::Ref<T> typed = DB::Detail::AsItem<T>(item)) return typed;
        if (Engine::Ref<DB::App::ImplementationInfo> implementation = item.As<DB::App::ImplementationInfo>()) {
            return DB::DBItemReferenceUtils::Get<T>(&implementation->target);
        }
        return {};
    }
};

}  // namespace Corvel
