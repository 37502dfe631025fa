#include "engine/core/registered_members.h"

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace Engine {

// Until the reflection registry is linked in, nothing is registered.

std::unique_ptr<Component> RegisteredMembers::CreateComponent(std::string_view typeName) {
    (void)typeName;
    return nullptr;
}

std::unique_ptr<Component> RegisteredMembers::CreateLike(const Component& like) {
    (void)like;
    return nullptr;
}

void RegisteredMembers::CopyStoredFields(const Component& from, Component& to, const CloneMap& clones) {
    (void)from;
    (void)to;
    (void)clones;
}

std::optional<Routine> RegisteredMembers::CallRoutineMethod(Behaviour& behaviour, std::string_view name) {
    (void)behaviour;
    (void)name;
    return std::nullopt;
}

bool RegisteredMembers::SendMessage(Component& component, std::string_view name) {
    (void)component;
    (void)name;
    return false;
}

std::string RegisteredMembers::MethodName(const std::type_info& type, const void* member, size_t size) {
    (void)type;
    (void)member;
    (void)size;
    return {};
}

}  // namespace Engine
