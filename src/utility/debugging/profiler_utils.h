#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/ref.h"
#include "engine/core/sampler.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/type.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Debugging {

// One profiler sampler and one title per component type, made on first request and kept
// for the whole run. Main thread only.
class ProfilerUtils {
public:
    using Type = Engine::Reflect::Type;

    ProfilerUtils() = delete;

    // The type's name without namespace; "NULL" for none.
    static const std::string& GetComponentTitle(const Type* type);
    // A sampler named like the type's title; the "NULL" sampler for none.
    static const std::shared_ptr<Engine::Sampler>& GetComponentSampler(const Type* type);

    // By the component's run-time type (its C++ class where the registry does not
    // know it); "NULL" and the "NULL" sampler for none.
    template <typename T>
    static const std::string& GetComponentTitle(const T* component) {
        return component != nullptr ? Title(KeyOf(component)) : GetComponentTitle(static_cast<const Type*>(nullptr));
    }
    template <typename T>
    static const std::shared_ptr<Engine::Sampler>& GetComponentSampler(const T* component) {
        return component != nullptr ? SamplerOf(KeyOf(component))
                                    : GetComponentSampler(static_cast<const Type*>(nullptr));
    }
    // A destroyed component counts as none.
    template <typename T>
    static const std::string& GetComponentTitle(const Engine::Ref<T>& component) {
        return GetComponentTitle(component.get());
    }
    template <typename T>
    static const std::shared_ptr<Engine::Sampler>& GetComponentSampler(const Engine::Ref<T>& component) {
        return GetComponentSampler(component.get());
    }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // The registry's descriptor of the object's class where it has one, else the class's
    // C++ identity (the dynamic class's where known, else T's).
    struct Key {
        const Type* type;
        const Engine::TypeIdentity* identity;
    };
    template <typename T>
    static Key KeyOf(const T* component) {
        const Engine::TypeIdentity* identity = Engine::TypeOf<T>();
        if constexpr (std::is_polymorphic_v<T>) {
            if (const Engine::TypeIdentity* dynamic = Engine::TypeIdentity::Find(typeid(*component))) {
                identity = dynamic;
            }
        }
        return {static_cast<const Type*>(identity->descriptor), identity};
    }
    static const std::string& Title(Key key);
    static const std::shared_ptr<Engine::Sampler>& SamplerOf(Key key);
};

}  // namespace Corvel::Debugging
