/*
 * Builds display titles and profiler samplers for component types on demand and hands out
 * references to the cached entries. Look-ups by descriptor and by component end in the same two
 * functions, which reduce the type to one pointer key and fill a map on a miss. The two maps fill
 * independently, so asking for a sampler stores no title. Nothing is locked or erased: calls
 * belong on one thread, and returned references stay valid while the maps grow.
 */
#include "utility/debugging/profiler_utils.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "engine/lang/type_id.h"
#include "engine/reflect/module.h"

namespace Corvel::Debugging {

namespace {

// Keyed by a registry descriptor, or by a C++ identity for classes the registry does not know.
struct State {
    std::shared_ptr<Engine::Sampler> _emptySampler = std::make_shared<Engine::Sampler>("NULL");
    std::unordered_map<const void*, std::string> _componentTitles;
    std::unordered_map<const void*, std::shared_ptr<Engine::Sampler>> _componentSamplers;
};

// Built on the first call rather than at program load, so the "NULL" sampler is not created during
// static initialisation.
State& GetState() {
    static State state;
    return state;
}

// Cuts after the last "::" outside angle brackets, so template arguments keep their namespaces: in
// "A::B<C::D>" start becomes 3, the inner "::" is passed over at depth 1, and "B<C::D>" is
// returned.
std::string WithoutNamespace(std::string_view name) {
    int depth = 0;
    size_t start = 0;
    // Written as i + 1 < size because size - 1 would wrap around for an empty name; it also keeps
    // name[i + 1] in range.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
    }
    return std::string(name.substr(std::min(start, name.size())));
}

// A type the registry only heard of carries its C++ name, namespaces and all.
std::string TitleOf(const Engine::Reflect::Type* type, const Engine::TypeIdentity* identity) {
    if (type != nullptr) return type->IsRegistered() ? std::string(type->Name()) : WithoutNamespace(type->Name());
    return WithoutNamespace(identity->name);
}

// Prefers the descriptor just as TitleOf does, so the key and the text stored under it come from
// the same source.
const void* KeyFor(const Engine::Reflect::Type* type, const Engine::TypeIdentity* identity) {
    return type != nullptr ? static_cast<const void*>(type) : static_cast<const void*>(identity);
}

const std::string& TitleAt(const Engine::Reflect::Type* type, const Engine::TypeIdentity* identity) {
    auto& titles = GetState()._componentTitles;
    const void* key = KeyFor(type, identity);
    const auto found = titles.find(key);
    if (found != titles.end()) return found->second;
    return titles.emplace(key, TitleOf(type, identity)).first->second;
}

const std::shared_ptr<Engine::Sampler>& SamplerAt(const Engine::Reflect::Type* type,
                                                  const Engine::TypeIdentity* identity) {
    auto& samplers = GetState()._componentSamplers;
    const void* key = KeyFor(type, identity);
    const auto found = samplers.find(key);
    if (found != samplers.end()) return found->second;
    return samplers.emplace(key, std::make_shared<Engine::Sampler>(TitleOf(type, identity))).first->second;
}

}  // namespace

const std::string& ProfilerUtils::GetComponentTitle(const Type* type) {
    static const std::string none = "NULL";
    // Null has to be caught here: with both pointers null, TitleOf would dereference the identity.
    return type != nullptr ? TitleAt(type, nullptr) : none;
}

const std::shared_ptr<Engine::Sampler>& ProfilerUtils::GetComponentSampler(const Type* type) {
    return type != nullptr ? SamplerAt(type, nullptr) : GetState()._emptySampler;
}

const std::string& ProfilerUtils::Title(Key key) { return TitleAt(key.type, key.identity); }

const std::shared_ptr<Engine::Sampler>& ProfilerUtils::SamplerOf(Key key) { return SamplerAt(key.type, key.identity); }

void ProfilerUtils::DescribeType(Engine::Reflect::Module& module) {
    module.StaticClass<ProfilerUtils>("Corvel.Debugging.ProfilerUtils");
}

}  // namespace Corvel::Debugging
