#pragma once

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace Engine {

// Draws its sprite in the world: a quad of the sprite's size about its pivot in the node's
// xy plane, tinted by `color`, alpha-blended in the transparent pass.
class SpriteRenderer final : public Renderer {
public:
    const Ref<Sprite>& sprite() const { return sprite_; }
    void set_sprite(const Ref<Sprite>& value) { sprite_ = value; }
    const Color& color() const { return color_; }
    void set_color(const Color& value) { color_ = value; }

    const Mesh* drawnMesh() const override { return nullptr; }
    bool AppendDrawn(RenderFrame& frame, RendererDraw& draw) const override;

    static void DescribeType(Reflect::Module& module);

private:
    Ref<Sprite> sprite_;
    Color color_ = Color::white;
};

}  // namespace Engine
