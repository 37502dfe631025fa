/*
 * Destroys a component's node, forwards cloning to SceneNodeUtils and copies public members
 * between objects by reflection. The copy settles on one registered type, taken from the source,
 * and views both objects through it, so the same member descriptors serve for reading and writing.
 * Both type checks come before the first write, and fields are copied before properties.
 */
#include "utility/scene/component_utils.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registered_members.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/type.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Utils {

using Engine::Ref;
using Engine::SceneNode;
namespace Reflect = Engine::Reflect;

void ComponentUtils::DestroySceneNode(const Ref<Engine::Component>& component, bool detach) {
    Engine::Component* target = component.get();
    if (target == nullptr) {
        return;
    }
    // A handle, not a plain reference, because it is used again after SetParent has run.
    const Ref<SceneNode> node(&target->sceneNode());
    if (detach && node->parentNode() != nullptr) {
        node->transform().SetParent(nullptr, true);
    }
    // The parent-changed callbacks may already have destroyed it; Destroy ignores that.
    Engine::Object::Destroy(node);
}

// Gives the Instantiate template a way to SceneNodeUtils without its header being included in this
// class's header.
void ComponentUtils::InstantiateNode(SceneNode& prototype, const std::function<void(SceneNode&)>& hook) {
    SceneNodeUtils::Instantiate(prototype, hook);
}

void ComponentUtils::CopyPublicState(Engine::Object& to, const Engine::Object& from, bool debug,
                                     const std::vector<std::string>& ignore) {
    const auto ignored = [&](std::string_view name) {
        return std::find(ignore.begin(), ignore.end(), name) != ignore.end();
    };
    // The nearest registered class of `from` (its own, else a base): a component of a
    // class left unregistered copies what its registered base holds.
    const Reflect::Instance source = Engine::RegisteredMembers::InstanceOf(from);
    const Reflect::Type* type = source.GetType();
    if (type == nullptr) {
        throw Engine::ArgumentException("Can't copy " + from.ToString() + ": no class of it is registered.");
    }
    const Reflect::Instance found = Engine::RegisteredMembers::InstanceOf(to);
    // The target is viewed as the source's registered type, not its own, since the members below
    // belong to that type. A null result means `to` cannot be viewed that way.
    const Reflect::Instance target(found.PointerAs(type), type);
    if (target.IsNull()) {
        throw Engine::ArgumentException("Can't copy " + from.ToString() + " to " + to.ToString() +
                                        ": it is not of the same class.");
    }
    for (const Reflect::FieldInfo* field :
         type->Fields(Reflect::MemberFilter::Instance | Reflect::MemberFilter::Public)) {
        if (ignored(field->Name())) {
            continue;
        }
        const Engine::Any value = field->GetValue(source);
        if (debug) {
            Engine::Log::Info(Engine::Format("Change field {0} value from {1} to {2}", std::string(field->Name()),
                                             field->GetValue(target), value));
        }
        field->SetValue(target, value);
    }
    for (const Reflect::PropertyInfo* property :
         type->Properties(Reflect::MemberFilter::Instance | Reflect::MemberFilter::Public)) {
        // A property lacking either public accessor is passed over silently, even with `debug` on.
        if (!property->HasPublicGetter() || !property->HasPublicSetter()) {
            continue;
        }
        const std::string_view name = property->Name();
        // These two names are skipped even when `ignore` is empty. The field loop has no such
        // exception, so a public field called "tag" is copied.
        if (name == "name" || name == "tag" || ignored(name)) {
            continue;
        }
        const Engine::Any value = property->GetValue(source);
        if (debug) {
            Engine::Log::Info(Engine::Format("Change property {0} value from {1} to {2}", std::string(name),
                                             property->GetValue(target), value));
        }
        // Setters run after the field loop, so one that reads a copied field finds the source's
        // value there.
        property->SetValue(target, value);
    }
}

}  // namespace Corvel::Utils
