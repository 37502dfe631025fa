#include "engine/reflect/engine_types.h"

#include <cstdint>
#include <string>

#include "engine/lang/any.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/registry.h"

namespace Engine::Reflect {

namespace {

bool EnumText(const TypeIdentity& type, int64_t value, std::string_view format, std::string& out) {
    const auto* descriptor = static_cast<const Type*>(type.descriptor);
    if (descriptor == nullptr || descriptor->Enumeration() == nullptr) return false;
    if (!format.empty() && format != "G" && format != "g" && format != "F" && format != "f") return false;
    out = descriptor->Enumeration()->ToText(value);
    return true;
}

template <typename T>
void Primitive(Module& engine, const char* fullName) {
    RegistryWriter::Register(engine, fullName, RegistryWriter::Describe<T>(),
                             TypeKind::ValueType | TypeKind::Sealed | TypeKind::Primitive);
}

void RegisterLanguageTypes(Module& engine) {
    Primitive<bool>(engine, "System.Boolean");
    Primitive<char16_t>(engine, "System.Char");
    Primitive<int8_t>(engine, "System.SByte");
    Primitive<uint8_t>(engine, "System.Byte");
    Primitive<int16_t>(engine, "System.Int16");
    Primitive<uint16_t>(engine, "System.UInt16");
    Primitive<int32_t>(engine, "System.Int32");
    Primitive<uint32_t>(engine, "System.UInt32");
    Primitive<int64_t>(engine, "System.Int64");
    Primitive<uint64_t>(engine, "System.UInt64");
    Primitive<float>(engine, "System.Single");
    Primitive<double>(engine, "System.Double");
    // Text is a class as far as stored data and defaults go: its default is null.
    RegistryWriter::Register(engine, "System.String", RegistryWriter::Describe<std::string>(),
                             TypeKind::Class | TypeKind::Sealed);
}

void RegisterEngineLibrary() {
    Module& engine = Registry::DefineModule("Engine");
    RegisterLanguageTypes(engine);
    Any::SetEnumTextSource(&EnumText);
}

}  // namespace

void RegisterEngineTypes() { Registry::RegisterLibrary("Engine", &RegisterEngineLibrary); }

}  // namespace Engine::Reflect
