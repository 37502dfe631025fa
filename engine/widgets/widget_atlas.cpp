/*
 * Scans linearly; the returned pointer is into sprites_, so set_sprites leaves it dangling.
 */
#include "engine/widgets/widget_atlas.h"

namespace Engine {

const WidgetSpriteData* WidgetAtlas::GetSprite(std::string_view name) const {
    for (const WidgetSpriteData& sprite : sprites_) {
        if (sprite.name == name) return &sprite;
    }
    return nullptr;
}

}  // namespace Engine
