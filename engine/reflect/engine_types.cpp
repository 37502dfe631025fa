#include "engine/reflect/engine_types.h"

#include <cstdint>
#include <string>

#include "engine/core/core_types.h"
#include "engine/lang/any.h"
#include "engine/reflect/detail/engine_blocks.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/registry.h"
#include "engine/render/render_types.h"
#include "engine/resources/resource_types.h"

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

void RegisterEngineLibrary() {
    Module& engine = Registry::DefineModule("Engine");
    Detail::RegisterLanguageTypes(engine);
    Detail::RegisterMathTypes(engine);
    RegisterCoreTypes(engine);
    RegisterResourceTypes(engine);
    RegisterRenderTypes(engine);
    RegisterAudioTypes(engine);
    RegisterParticleTypes(engine);
    Any::SetEnumTextSource(&EnumText);
}

}  // namespace

void RegisterEngineTypes() { Registry::RegisterLibrary("Engine", &RegisterEngineLibrary); }

}  // namespace Engine::Reflect
