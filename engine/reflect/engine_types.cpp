/*
 * Fills the module "Engine" with the engine's types and then gives Any two callbacks that lead
 * back into the registry. Registration passes RegisterEngineLibrary to the registry as a function
 * pointer. From then on Any can reach EnumText and RecordEquals, which find the registered type
 * through the identity's descriptor and return false when they have no answer.
 */
#include "engine/reflect/engine_types.h"

#include <cstdint>
#include <string>

#include "engine/canvas/canvas_types.h"
#include "engine/core/core_types.h"
#include "engine/lang/any.h"
#include "engine/physics/physics.h"
#include "engine/reflect/detail/engine_blocks.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/registry.h"
#include "engine/render/render_types.h"
#include "engine/resources/resource_types.h"
#include "engine/widgets/widget_types.h"

namespace Engine::Reflect {

namespace {

// Enumeration values print by their registered names (G and F formats; D and X stay numbers).
bool EnumText(const TypeIdentity& type, int64_t value, std::string_view format, std::string& out) {
    const auto* descriptor = static_cast<const Type*>(type.descriptor);
    if (descriptor == nullptr || descriptor->Enumeration() == nullptr) return false;
    if (!format.empty() && format != "G" && format != "g" && format != "F" && format != "f") return false;
    out = descriptor->Enumeration()->ToText(value);
    return true;
}

// Records without an equality of their own compare by their registered instance fields,
// each as the Any it reads as (so nested records recurse).
bool RecordEquals(const TypeIdentity& identity, const void* a, const void* b, bool& equal) {
    const auto* type = static_cast<const Type*>(identity.descriptor);
    if (type == nullptr) return false;
    // Non-public fields are included, so two records that differ only in private state are
    // unequal.
    const auto fields = type->Fields(MemberFilter::Instance | MemberFilter::Public | MemberFilter::NonPublic);
    // With no fields there is nothing to compare, so the answer is "not handled" and `equal` stays
    // untouched, rather than reporting every two such records equal.
    if (fields.empty()) return false;
    // The casts only satisfy Instance's pointer type; the `true` marks both sides read-only, so
    // the const promise of the parameters still holds.
    const Instance left(const_cast<void*>(a), type, true);
    const Instance right(const_cast<void*>(b), type, true);
    equal = true;
    for (const FieldInfo* field : fields) {
        if (!field->GetValue(left).Equals(field->GetValue(right))) {
            equal = false;
            break;
        }
    }
    return true;
}

void RegisterEngineLibrary() {
    Module& engine = Registry::DefineModule("Engine");
    Detail::RegisterLanguageTypes(engine);
    Detail::RegisterMathTypes(engine);
    RegisterCoreTypes(engine);
    RegisterResourceTypes(engine);
    RegisterRenderTypes(engine);
    RegisterAudioTypes(engine);
    RegisterParticleTypes(engine);
    RegisterPhysicsTypes(engine);
    RegisterCanvasTypes(engine);
    RegisterWidgetTypes(engine);
    Any::SetEnumTextSource(&EnumText);
    Any::SetRecordEqualitySource(&RecordEquals);
}

}  // namespace

void RegisterEngineTypes() { Registry::RegisterLibrary("Engine", &RegisterEngineLibrary); }

}  // namespace Engine::Reflect
