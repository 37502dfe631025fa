#pragma once

#include "engine/canvas/canvas_graphic.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"

namespace Engine {

// Any texture (render textures included) over the node's rectangle, showing the part
// uvRect names in texture coordinates.
class CanvasRawImage final : public CanvasGraphic {
public:
    Texture* texture() const { return texture_.get(); }
    void set_texture(Texture* value);
    const Rect& uvRect() const { return uvRect_; }
    void set_uvRect(const Rect& value);

    Texture* mainTexture() const override { return texture_.get(); }
    void BuildMesh(CanvasMesh& mesh) override;

    static void DescribeType(Reflect::Module& module);

private:
    Ref<Texture> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
