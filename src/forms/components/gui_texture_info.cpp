/*
 * Finds the texture data that an atlas reference and a texture name point to, and registers the
 * types involved. The search walks the atlas on each call and caches nothing, so changes to the
 * atlas or the name take effect at the next call.
 */
#include "forms/components/gui_texture_info.h"

#include <utility>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"

namespace Corvel {

namespace Reflect = Engine::Reflect;

// The result points into the atlas's own list, so it must not be kept beyond the atlas or a change
// to that list. Null stands for a missing atlas as well as an unknown name.
const GUITextureData* GUITextureInfo::FindTextureData() const {
    const GUITextureAtlasInfo* live = atlas.get();
    if (live == nullptr) return nullptr;
    for (const GUITextureData& data : live->textures) {
        // The first match wins; a later entry with the same name is never reached.
        if (data.name == textureName) return &data;
    }
    return nullptr;
}

// Fixes the object type to GUITextureInfo, leaving only the key to the user.
DBTextureInfoAttribute::DBTextureInfoAttribute(std::string key)
    : DB::DBObjectAttribute(std::move(key), Reflect::Type::Of<GUITextureInfo>()) {}

void GUITextureData::DescribeType(Reflect::Module& module) {
    using T = GUITextureData;
    module.Struct<T>("Corvel.GUITextureData")
        .Field("path", &T::path)
        .Field("name", &T::name)
        .Field("width", &T::width)
        .Field("height", &T::height)
        .Field("borderLeft", &T::borderLeft)
        .Field("borderRight", &T::borderRight)
        .Field("borderTop", &T::borderTop)
        .Field("borderBottom", &T::borderBottom)
        .Field("paddingLeft", &T::paddingLeft)
        .Field("paddingRight", &T::paddingRight)
        .Field("paddingTop", &T::paddingTop)
        .Field("paddingBottom", &T::paddingBottom)
        .Field("scale", &T::scale);
}

void GUITextureAtlasInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUITextureAtlasInfo>(module, "Corvel.GUITextureAtlasInfo")
        .Base<Engine::DataAsset>()
        .Field("textures", &GUITextureAtlasInfo::textures);
}

void GUITextureInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUITextureInfo>(module, "Corvel.GUITextureInfo")
        .Base<Engine::DataAsset>()
        .Field("atlas", &GUITextureInfo::atlas)
        .Field("textureName", &GUITextureInfo::textureName);
}

}  // namespace Corvel
