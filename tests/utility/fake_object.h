#pragma once

#include <cstdint>
#include <string>

#include "engine/lang/any.h"

// A stand-in engine-object handle for the utility tests: code that treats every handle
// alike (shares it, prints its text, compares it by identity) sees one of these.
struct FakeObject {
    int32_t id = 0;
};

template <>
struct Engine::AnyHandleTraits<FakeObject> {
    static constexpr bool kEnabled = true;
    using Root = FakeObject;
    static bool IsEmpty(const FakeObject& handle) { return handle.id == 0; }
    static FakeObject ToRoot(const FakeObject& handle) { return handle; }
    static bool TryFromRoot(const FakeObject& root, FakeObject& out) {
        out = root;
        return true;
    }
    static bool Equals(const FakeObject& a, const FakeObject& b) { return a.id == b.id; }
    static int32_t GetHashCode(const FakeObject& handle) { return handle.id; }
    static std::string ToString(const FakeObject& handle) { return "Object " + std::to_string(handle.id); }
    static const TypeIdentity* TypeOf(const FakeObject&) { return Engine::TypeOf<FakeObject>(); }
};
