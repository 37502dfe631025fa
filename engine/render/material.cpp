/*
 * Stores a material's properties in small unsorted lists, one per kind of value, searched by name.
 * Setters go through Set or TextureSlot, which reuse the entry of that name or append one, so a
 * name occurs at most once per list. Getters fall back to a default when the search finds nothing,
 * and reading adds no entry. The kinds are independent: one name can hold a colour and a float at
 * once.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <memory>

#include "engine/core/player_context.h"

namespace Engine {

namespace {

// A linear search that serves const and mutable lists alike. The pointer leads into the vector
// itself, so it is good only until an entry is added to that list.
template <typename List>
auto* Find(List& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.name == name; });
    return it != list.end() ? &*it : nullptr;
}

template <typename List, typename V>
void Set(List& list, std::string_view name, const V& value) {
    if (auto* entry = Find(list, name)) {
        entry->value = value;
    } else {
        list.push_back({std::string(name), value});
    }
}

}  // namespace

Material::Material(std::string shaderName) : shader_(std::move(shaderName)) {}

// The shader is copied here because CopyPropertiesFromMaterial leaves it alone.
Material::Material(const Material& source) : Object(source.name()), shader_(source.shader_) {
    CopyPropertiesFromMaterial(source);
}

Material& Material::Create(std::string shaderName) {
    auto made = std::make_unique<Material>(std::move(shaderName));
    // Taken before the pointer is moved away; the object stays at its heap address, so the
    // reference outlives the move.
    Material& result = *made;
    PlayerContext::Require().Own(std::move(made));
    return result;
}

Material& Material::CreateCopy(const Material& source) {
    auto made = std::make_unique<Material>(source);
    Material& result = *made;
    PlayerContext::Require().Own(std::move(made));
    return result;
}

bool Material::HasProperty(std::string_view name) const {
    return Find(colors_, name) != nullptr || Find(floats_, name) != nullptr || Find(vectors_, name) != nullptr ||
           FindTexture(name) != nullptr;
}

Color Material::GetColor(std::string_view name) const {
    const auto* entry = Find(colors_, name);
    return entry != nullptr ? entry->value : Color::white;
}
void Material::SetColor(std::string_view name, const Color& value) { Set(colors_, name, value); }

float Material::GetFloat(std::string_view name) const {
    const auto* entry = Find(floats_, name);
    return entry != nullptr ? entry->value : 0.0f;
}
void Material::SetFloat(std::string_view name, float value) { Set(floats_, name, value); }

Vector4 Material::GetVector(std::string_view name) const {
    const auto* entry = Find(vectors_, name);
    return entry != nullptr ? entry->value : Vector4();
}
void Material::SetVector(std::string_view name, const Vector4& value) { Set(vectors_, name, value); }

MaterialTexture* Material::FindTexture(std::string_view name) { return Find(textures_, name); }
const MaterialTexture* Material::FindTexture(std::string_view name) const { return Find(textures_, name); }

// Texture, offset and scale share one entry, so setting any of them creates the slot with defaults
// for the others. After only SetTextureOffset, HasProperty is true while GetTexture still gives an
// empty reference.
MaterialTexture& Material::TextureSlot(std::string_view name) {
    if (MaterialTexture* entry = FindTexture(name)) {
        return *entry;
    }
    textures_.push_back(MaterialTexture{std::string(name), Ref<Texture>(), Vector2(), Vector2(1.0f, 1.0f)});
    return textures_.back();
}

Ref<Texture> Material::GetTexture(std::string_view name) const {
    const MaterialTexture* entry = FindTexture(name);
    return entry != nullptr ? entry->texture : Ref<Texture>();
}
void Material::SetTexture(std::string_view name, const Ref<Texture>& value) { TextureSlot(name).texture = value; }

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const MaterialTexture* entry = FindTexture(name);
    return entry != nullptr ? entry->offset : Vector2();
}
void Material::SetTextureOffset(std::string_view name, const Vector2& value) { TextureSlot(name).offset = value; }

Vector2 Material::GetTextureScale(std::string_view name) const {
    const MaterialTexture* entry = FindTexture(name);
    return entry != nullptr ? entry->scale : Vector2(1.0f, 1.0f);
}
void Material::SetTextureScale(std::string_view name, const Vector2& value) { TextureSlot(name).scale = value; }

// The check keeps each keyword single, in the order of enabling; enabling one twice changes
// nothing.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) {
        keywords_.emplace_back(keyword);
    }
}
void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// Replaces the lists whole instead of merging them: a property that only this material had is gone
// afterwards and reads as its default again.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) {
        return;
    }
    colors_ = other.colors_;
    floats_ = other.floats_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
    keywords_ = other.keywords_;
    renderQueue_ = other.renderQueue_;
}

}  // namespace Engine
