#pragma once

#include <string>
#include <string_view>

#include "app/db/db_attributes.h"
#include "engine/core/ref.h"
#include "engine/resources/data_asset.h"
#include "engine/widgets/widget_atlas.h"

namespace Engine {
class WidgetSprite;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::DB {
class IDBItem;
}

namespace Corvel::Widgets {

// A sprite of a widget atlas, named.
class GUISpriteInfo : public Engine::DataAsset {
public:
    Engine::Ref<Engine::WidgetAtlas> atlas;
    std::string spriteName;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Declares that an item has a GUISpriteInfo sub-asset under a key ("Sprite" unless given).
class DBSpriteAttribute : public DB::DBObjectAttribute {
public:
    explicit DBSpriteAttribute(std::string key = "Sprite");
};

class GUISpriteInfoUtils {
public:
    GUISpriteInfoUtils() = delete;

    static Engine::Ref<GUISpriteInfo> LoadSprite(const DB::IDBItem* item) { return LoadSprite(item, "Sprite"); }
    // The item's sprite record under `key`; none without one.
    static Engine::Ref<GUISpriteInfo> LoadSprite(const DB::IDBItem* item, std::string_view key);
};

}  // namespace Corvel::Widgets

namespace Corvel::Brolt {

// Puts a sprite record on a sprite widget; each answers false (with the receivers' messages)
// without record or widget.
class WidgetSpriteUtils {
public:
    WidgetSpriteUtils() = delete;

    // Atlas and sprite name only.
    static bool UpdateSprite(Engine::WidgetSprite* sprite, const Widgets::GUISpriteInfo* info);
    // Also the sprite's own width and height.
    static bool UpdateSpriteAndSize(Engine::WidgetSprite* sprite, const Widgets::GUISpriteInfo* info);
    // Also fits the sprite's aspect into a square of the widget's larger side.
    static bool UpdateSqrSpriteAndSize(Engine::WidgetSprite* sprite, const Widgets::GUISpriteInfo* info);
};

}  // namespace Corvel::Brolt
