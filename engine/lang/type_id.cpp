#include "engine/lang/type_id.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace Engine {

namespace {
struct TypeTable {
    std::mutex mutex;
    std::unordered_map<std::type_index, const TypeIdentity*> byInfo;
};
TypeTable& Table() {
    static TypeTable table;
    return table;
}
}  // namespace

void TypeIdentity::Register(const TypeIdentity* identity) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.byInfo.emplace(std::type_index(*identity->info), identity);
}

const TypeIdentity* TypeIdentity::Find(const std::type_info& info) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.byInfo.find(std::type_index(info));
    return it == table.byInfo.end() ? nullptr : it->second;
}

}  // namespace Engine
