#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Engine {

class Texture2D;

// One sprite of an atlas, in pixels from the texture's top left as atlas tools write them.
// Borders are the edges a sliced sprite keeps at their size; paddings the margins the atlas
// trimmed away.
struct WidgetSpriteData {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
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
};

// A texture and the named sprites cut from it. In data, UI/Atlases/<name>.json names its
// texture (the PNG beside it) and lists the sprites; a sprite outside the texture fails the
// load, a repeated name keeps the first with a warning.
class WidgetAtlas : public Object {
public:
    const Ref<Texture2D>& texture() const { return texture_; }
    void set_texture(const Ref<Texture2D>& value) { texture_ = value; }
    const std::vector<WidgetSpriteData>& sprites() const { return sprites_; }
    void set_sprites(std::vector<WidgetSpriteData> value) { sprites_ = std::move(value); }

    // The first sprite of that name, or null.
    const WidgetSpriteData* GetSprite(std::string_view name) const;

    static void DescribeType(Reflect::Module& module);

private:
    Ref<Texture2D> texture_;
    std::vector<WidgetSpriteData> sprites_;
};

}  // namespace Engine
