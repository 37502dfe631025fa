#pragma once

#include <cstdint>
#include <string_view>

namespace Engine::Reflect {
class EventInfo;
class MethodInfo;
class PropertyInfo;
class Type;
}  // namespace Engine::Reflect

namespace Corvel::Delegates {

// The look-ups member delegates bind with, in one place: types by stored name and public
// members by name along the base chain. Only what the reflection registry lists can be
// found, so a name in scene data never reaches anything else.
class DelegateReflection {
public:
    DelegateReflection() = delete;

    // The registered type stored as "Full.Name,Module"; null when there is none.
    static const Engine::Reflect::Type* LoadType(std::string_view storedName);
    // Walking `type` and its base classes, stopping before the root object type: the first
    // level with a public property / event of that name, instance or static.
    static const Engine::Reflect::PropertyInfo* FindPropertyInfo(const Engine::Reflect::Type* type,
                                                                 std::string_view name);
    static const Engine::Reflect::EventInfo* FindEventInfo(const Engine::Reflect::Type* type, std::string_view name);
    // The first public method of that name taking exactly `parameterCount` parameters, among
    // the type's own methods (instance or static) and the public instance methods it inherits.
    static const Engine::Reflect::MethodInfo* FindMethodInfo(const Engine::Reflect::Type* type, std::string_view name,
                                                             int32_t parameterCount);
};

}  // namespace Corvel::Delegates
