#include "engine/lang/type_id.h"

#include <array>
#include <cstdint>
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
    // Messages look their receivers' classes up every frame, and the table's key hashes and
    // compares the class names. A class keeps its identity once registered (none is ever
    // taken out), so each thread remembers the ones it found by their type_info's address;
    // a class not found yet is asked again, as it may be registered later.
    struct Seen {
        const std::type_info* info = nullptr;
        const TypeIdentity* identity = nullptr;
    };
    constexpr size_t kSeen = 64;
    thread_local std::array<Seen, kSeen> seen;
    Seen& slot = seen[(reinterpret_cast<uintptr_t>(&info) >> 4) % kSeen];
    if (slot.info == &info) return slot.identity;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.byInfo.find(std::type_index(info));
    if (it == table.byInfo.end()) return nullptr;
    slot = Seen{&info, it->second};
    return it->second;
}

}  // namespace Engine
