#pragma once

#include "engine/canvas/canvas_graphic.h"
#include "engine/core/ref.h"

namespace Engine {

class Sprite;

enum class CanvasImageType { Simple = 0, Sliced = 1 };

// A sprite over the node's rectangle: Simple stretches it as one quad; Sliced keeps the
// sprite's border unscaled (one canvas unit per sprite pixel) and stretches the middle,
// as nine quads over a grid of 16 vertices.
class CanvasImage final : public CanvasGraphic {
public:
    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Sprite* value);
    CanvasImageType type() const { return type_; }
    void set_type(CanvasImageType value);

    Texture* mainTexture() const override;
    void BuildMesh(CanvasMesh& mesh) override;

    static void DescribeType(Reflect::Module& module);

private:
    Ref<Sprite> sprite_;
    CanvasImageType type_ = CanvasImageType::Simple;
};

}  // namespace Engine
