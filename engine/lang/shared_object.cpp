/*
 * Gives each SharedObject, copies included, a number from one atomic counter, and names an object
 * by its registered TypeIdentity or, failing that, by its demangled type name.
 */
#include "engine/lang/shared_object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/lang/type_id.h"

namespace Engine {

namespace {
int32_t NextObjectId() {
    // Wraps like the 32-bit counter it stands for; unsigned keeps the wrap defined.
    static std::atomic<uint32_t> counter{0};
    // fetch_add returns the old value, so the first id is 1.
    return static_cast<int32_t>(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}
}  // namespace

SharedObject::SharedObject() : objectId_(NextObjectId()) {}

SharedObject::SharedObject(const SharedObject&) : objectId_(NextObjectId()) {}

std::string SharedObject::ToString() const {
    const std::type_info& info = typeid(*this);
    if (const TypeIdentity* identity = TypeIdentity::Find(info)) return std::string(identity->name);
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info.name());
}

}  // namespace Engine
