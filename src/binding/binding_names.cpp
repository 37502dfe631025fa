/*
 * Finds the class name of an object through its registered type, or else cuts it out of the
 * engine's text for the object.
 */
#include "binding/binding_names.h"

#include <typeinfo>

#include "engine/core/object.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/type.h"

namespace Corvel::Binding::Detail {

std::string RuntimeClassName(const Engine::Object& object) {
    if (const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(typeid(object))) {
        const auto* type = static_cast<const Engine::Reflect::Type*>(identity->descriptor);
        if (type != nullptr && type->IsRegistered()) return std::string(type->Name());
    }
    // The engine's own text of an object is "name (Class)".
    const std::string text = object.Engine::Object::ToString();
    const size_t open = text.rfind(" (");
    // Text too short to hold the closing bracket is returned whole; otherwise the length computed
    // below could wrap around.
    if (open == std::string::npos || text.size() < open + 3) return text;
    return text.substr(open + 2, text.size() - open - 3);
}

}  // namespace Corvel::Binding::Detail
