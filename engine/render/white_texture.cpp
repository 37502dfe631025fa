/*
 * Makes a 4 by 4 opaque white texture on first request and keeps it in the current render world,
 * which hands the same one to later callers.
 */
#include <vector>

#include "engine/math/color32.h"
#include "engine/render/render_world.h"
#include "engine/render/texture2d.h"

namespace Engine {

Texture2D& Texture2D::whiteTexture() {
    RenderWorld& world = RenderWorld::Current();
    if (Texture2D* made = world.whiteTexture_.get()) return *made;
    Texture2D& texture = Create(4, 4);
    texture.set_name("White");
    const std::vector<Color32> white(16, Color32(255, 255, 255, 255));
    texture.SetPixels32(white);
    texture.Apply();
    world.whiteTexture_ = Ref<Texture2D>(&texture);
    return texture;
}

}  // namespace Engine
