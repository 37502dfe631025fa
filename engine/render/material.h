#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"

namespace Engine {

// One named property of a material, as data lists them.
struct MaterialFloat {
    std::string name;
    float value = 0.0f;
};
struct MaterialColor {
    std::string name;
    Color value;
};
struct MaterialVector {
    std::string name;
    Vector4 value;
};
struct MaterialTexture {
    std::string name;
    Ref<Texture> texture;
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};
};

// A shader by name and its properties by name. The stand-in has no shader to ask, so a
// property exists once it is set (by code or data): HasProperty answers for those. Colour,
// main texture and its offset and scale are the "_Color" and "_MainTex" properties.
class Material : public Object {
public:
    Material() = default;
    explicit Material(std::string shaderName);
    // A full copy of `source`: shader, properties, keywords and queue, under its name.
    explicit Material(const Material& source);

    // Owned by the current player until destroyed.
    static Material& Create(std::string shaderName);
    static Material& CreateCopy(const Material& source);

    const std::string& shaderName() const { return shader_; }
    void set_shaderName(std::string value) { shader_ = std::move(value); }

    Color color() const { return GetColor("_Color"); }
    void set_color(const Color& value) { SetColor("_Color", value); }
    Ref<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(const Ref<Texture>& value) { SetTexture("_MainTex", value); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void set_mainTextureOffset(const Vector2& value) { SetTextureOffset("_MainTex", value); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void set_mainTextureScale(const Vector2& value) { SetTextureScale("_MainTex", value); }

    bool HasProperty(std::string_view name) const;
    // Unset properties read as white, 0, zero and none.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    int32_t GetInt(std::string_view name) const { return static_cast<int32_t>(GetFloat(name)); }
    void SetInt(std::string_view name, int32_t value) { SetFloat(name, static_cast<float>(value)); }
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value);
    Ref<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, const Ref<Texture>& value);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& value);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& value);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    // Draw order; 2000 (geometry) unless set.
    int32_t renderQueue() const { return renderQueue_; }
    void set_renderQueue(int32_t value) { renderQueue_ = value; }

    // Takes every property, keyword and the queue of `other` (the shader stays).
    void CopyPropertiesFromMaterial(const Material& other);

    const std::vector<MaterialTexture>& textures() const { return textures_; }

    static void DescribeType(Reflect::Module& module);

private:
    MaterialTexture* FindTexture(std::string_view name);
    const MaterialTexture* FindTexture(std::string_view name) const;
    MaterialTexture& TextureSlot(std::string_view name);

    std::string shader_ = "Standard";
    std::vector<MaterialColor> colors_;
    std::vector<MaterialFloat> floats_;
    std::vector<MaterialVector> vectors_;
    std::vector<MaterialTexture> textures_;
    std::vector<std::string> keywords_;
    int32_t renderQueue_ = 2000;
};

}  // namespace Engine
