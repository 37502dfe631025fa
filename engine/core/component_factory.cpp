/*
 * Keeps one table, shared by the whole process, from type identity to maker function, with each
 * access under one mutex.
 */
#include "engine/core/component_factory.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/component.h"

namespace Engine {

namespace {

// A function-local static is built on first use, so registration code that runs during static
// initialization still finds it ready.
std::unordered_map<const TypeIdentity*, ComponentFactory::Make>& Table() {
    static std::unordered_map<const TypeIdentity*, ComponentFactory::Make> table;
    return table;
}

std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

ComponentFactory::Make ComponentFactory::Find(const TypeIdentity* type) {
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(type);
    return it != Table().end() ? it->second : nullptr;
}

void ComponentFactory::Add(const TypeIdentity* type, Make make) {
    std::lock_guard<std::mutex> guard(TableLock());
    // A repeated registration replaces the earlier maker.
    Table()[type] = make;
}

}  // namespace Engine
