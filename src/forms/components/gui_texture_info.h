#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/db_attributes.h"
#include "engine/core/ref.h"
#include "engine/resources/data_asset.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// One texture inside an atlas; sizes in pixels, borders of the unscaled texture.
struct GUITextureData {
    std::string path;
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t borderLeft = 0;
    int32_t borderRight = 0;
    int32_t borderTop = 0;
    int32_t borderBottom = 0;
    int32_t paddingLeft = 0;
    int32_t paddingRight = 0;
    int32_t paddingTop = 0;
    int32_t paddingBottom = 0;
    float scale = 1.0f;

    static void DescribeType(Engine::Reflect::Module& module);
};

class GUITextureAtlasInfo : public Engine::DataAsset {
public:
    std::vector<GUITextureData> textures;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A texture named inside an atlas.
class GUITextureInfo : public Engine::DataAsset {
public:
    Engine::Ref<GUITextureAtlasInfo> atlas;
    std::string textureName;

    // The atlas entry whose name is `textureName`; null without one. Valid while the atlas
    // is unchanged.
    const GUITextureData* FindTextureData() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Declares that an item has a GUITextureInfo sub-asset under a key ("Icon" unless given).
class DBTextureInfoAttribute : public DB::DBObjectAttribute {
public:
    explicit DBTextureInfoAttribute(std::string key = "Icon");
};

}  // namespace Corvel
