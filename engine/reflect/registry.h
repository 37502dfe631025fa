#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/reflect/member_info.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"

namespace Engine::Reflect {

// The process-wide registry of types. Each library has one registration function that
// calls its types' registration blocks in a fixed order inside RegisterLibrary:
//
//     void RegisterCorvelTypes() {
//         Engine::Reflect::RegisterEngineTypes();
//         Engine::Reflect::Registry::RegisterLibrary("corvel", [] {
//             Engine::Reflect::Module& utils = Engine::Reflect::Registry::DefineModule("Corvel.Utils");
//             Corvel::Reflection::ReflectionUtils::DescribeType(utils);
//             ...
//         });
//     }
//
// The game calls it at start-up and each test binary before its tests; a second call
// does nothing. Because the order is written out, not left to static initialisation,
// every order-dependent answer (registration order, the simple-name index) is the same
// on every run. Once a library's function returns, the registry is read-only and safe
// to read from any thread; only registered types and members can be reached by name,
// so text from data or the network never names anything else.
class Registry {
public:
    Registry() = delete;

    // Runs `body` unless a library of that name has registered; checks the result (every
    // base and interface registered) before returning. Nested calls are allowed.
    static void RegisterLibrary(std::string_view library, void (*body)());
    static bool IsLibraryRegistered(std::string_view library);
    // The module of that name, made on first use; only while a library registers.
    static Module& DefineModule(std::string_view name);

    // In order of definition ("Engine" first).
    static std::span<const Module* const> Modules();
    static const Module* FindModule(std::string_view name);
    // Every registered type, in registration order.
    static std::span<const Type* const> Types();

    // By stored name, "Full.Name,Module" (white space around either part is ignored);
    // lists, arrays and optionals are found by theirs too. Null when none.
    static const Type* FindType(std::string_view storedName);
    // The first registered type with that full name, in registration order.
    static const Type* FindTypeByFullName(std::string_view fullName);
    // The registered types with that simple name (exact, case-sensitive), in registration order.
    static std::span<const Type* const> FindTypesByName(std::string_view name);

    // The member a member pointer (field, property getter, method) was registered as;
    // null when it never was. Routines started through a member pointer take its name.
    template <typename P>
    static const MemberInfo* FindMember(P pointer) {
        static_assert(std::is_trivially_copyable_v<P>);
        return FindMember(typeid(P), &pointer, sizeof(P));
    }
    // Its registered name, empty when it has none.
    template <typename P>
    static std::string_view NameOf(P pointer) {
        const MemberInfo* member = FindMember(pointer);
        return member != nullptr ? member->Name() : std::string_view();
    }

private:
    static const MemberInfo* FindMember(const std::type_info& pointerType, const void* bytes, size_t size);
};

}  // namespace Engine::Reflect
