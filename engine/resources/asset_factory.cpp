/*
 * Keeps one table from type identity to maker function, guarded by one mutex. Adding a type again
 * replaces its maker; looking up an absent type gives null.
 */
#include <mutex>
#include <unordered_map>

#include "engine/resources/data_asset.h"

namespace Engine {

namespace {

// Built on first use, so Add can run during static initialisation.
std::unordered_map<const TypeIdentity*, AssetFactory::Make>& Table() {
    static std::unordered_map<const TypeIdentity*, AssetFactory::Make> table;
    return table;
}

std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

AssetFactory::Make AssetFactory::Find(const TypeIdentity* type) {
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(type);
    return it != Table().end() ? it->second : nullptr;
}

void AssetFactory::Add(const TypeIdentity* type, Make make) {
    std::lock_guard<std::mutex> guard(TableLock());
    Table()[type] = make;
}

}  // namespace Engine
