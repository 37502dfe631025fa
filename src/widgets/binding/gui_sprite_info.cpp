/*
 * Puts a sprite record, an atlas plus a sprite name, on a sprite widget and can size the widget
 * from the sprite's data. The update functions share one path: Check logs and refuses a missing
 * record or widget, then Apply sets atlas and name and hands back the sprite data from which the
 * sizing variants work. A sprite that the atlas lacks still counts as success and leaves the size
 * alone.
 */
#include "widgets/binding/gui_sprite_info.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/db/db_resources.h"
#include "engine/core/log.h"
#include "engine/reflect/type.h"
#include "engine/widgets/widget_sprite.h"

namespace Corvel::Widgets {

DBSpriteAttribute::DBSpriteAttribute(std::string key)
    : DB::DBObjectAttribute(std::move(key), Engine::Reflect::Type::Of<GUISpriteInfo>()) {}

Engine::Ref<GUISpriteInfo> GUISpriteInfoUtils::LoadSprite(const DB::IDBItem* item, std::string_view key) {
    if (item == nullptr) return {};
    return DB::DBUtils::Load<GUISpriteInfo>(item, key);
}

}  // namespace Corvel::Widgets

namespace Corvel::Brolt {

namespace {

// The sprite data of the record's name; null when the atlas lacks it.
const Engine::WidgetSpriteData* Apply(Engine::WidgetSprite& sprite, const Widgets::GUISpriteInfo& info) {
    sprite.set_atlas(info.atlas);
    const Engine::WidgetAtlas* atlas = info.atlas.get();
    const Engine::WidgetSpriteData* data = atlas != nullptr ? atlas->GetSprite(info.spriteName) : nullptr;
    // Without sprite data the record's own name is set, so the widget carries the requested name
    // even while the atlas lacks it.
    sprite.set_spriteName(data != nullptr ? data->name : info.spriteName);
    return data;
}

// The record is tested first: with both missing, only the warning is logged.
bool Check(Engine::WidgetSprite* sprite, const Widgets::GUISpriteInfo* info) {
    if (info == nullptr) {
        Engine::Log::Warning("No GUISpriteInfo");
        return false;
    }
    if (sprite == nullptr) {
        Engine::Log::Error("No WidgetSprite");
        return false;
    }
    return true;
}

}  // namespace

bool WidgetSpriteUtils::UpdateSprite(Engine::WidgetSprite* sprite, const Widgets::GUISpriteInfo* info) {
    if (!Check(sprite, info)) return false;
    Apply(*sprite, *info);
    return true;
}

bool WidgetSpriteUtils::UpdateSpriteAndSize(Engine::WidgetSprite* sprite, const Widgets::GUISpriteInfo* info) {
    if (!Check(sprite, info)) return false;
    if (const Engine::WidgetSpriteData* data = Apply(*sprite, *info)) {
        sprite->set_width(data->width);
        sprite->set_height(data->height);
    }
    return true;
}

bool WidgetSpriteUtils::UpdateSqrSpriteAndSize(Engine::WidgetSprite* sprite, const Widgets::GUISpriteInfo* info) {
    if (!Check(sprite, info)) return false;
    const Engine::WidgetSpriteData* data = Apply(*sprite, *info);
    // A sprite without an area has no aspect to fit: the size stays.
    if (data == nullptr || data->width <= 0 || data->height <= 0) return true;
    const auto spriteWidth = static_cast<float>(data->width);
    const auto spriteHeight = static_cast<float>(data->height);
    // The widget's larger side is read before either side is set. A 50x25 sprite on a 100x60
    // widget gives k = 100 / 50 = 2, so the result is 100x50.
    const float k =
        static_cast<float>(std::max(sprite->width(), sprite->height())) / std::max(spriteWidth, spriteHeight);
    const float aspect = spriteWidth / spriteHeight;
    const auto a = static_cast<int32_t>(std::trunc(k * spriteWidth));
    // Derived from the already truncated width: a 3x10 sprite on a 64x64 widget gives k = 6.4, a =
    // 19 and b = 63.
    const auto b = static_cast<int32_t>(std::trunc(static_cast<float>(a) / aspect));
    if (aspect > 0.0f) {
        sprite->set_width(a);
        sprite->set_height(b);
    } else {
        sprite->set_width(b);
        sprite->set_height(a);
    }
    return true;
}

}  // namespace Corvel::Brolt
