#include "core/json/hash.h"

#include "core/json/json_text.h"

namespace Corvel::Json {

std::shared_ptr<Hash> Hash::FromString(std::string_view str) {
    if (str.empty()) return std::make_shared<Hash>();
    const Engine::Any root = JsonText::Parser::Parse(str);
    if (root.Kind() != Engine::AnyKind::Object) return nullptr;
    return root.As<std::shared_ptr<Hash>>();
}

std::shared_ptr<Hash> Hash::FromOther(const JsonObject& other) {
    auto hash = std::make_shared<Hash>();
    hash->EnsureCapacity(other.Count());
    for (const auto& [key, value] : other) hash->Set(key, value);
    return hash;
}

std::shared_ptr<JsonObject> Hash::CreateEmpty() const { return std::make_shared<Hash>(); }

std::string Hash::ToString() const { return JsonText::Serializer::Serialize(*this); }

}  // namespace Corvel::Json
