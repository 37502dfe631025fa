#pragma once

#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/render/texture.h"
#include "engine/widgets/widget.h"

namespace Engine {

// A widget drawing a whole texture (a picture, or a render texture drawn in the same
// frame) or the part of it that uvRect names.
class WidgetTexture : public Widget {
public:
    const Ref<Texture>& mainTexture() const { return mainTexture_; }
    void set_mainTexture(const Ref<Texture>& value);
    const Rect& uvRect() const { return uvRect_; }
    void set_uvRect(const Rect& value);

    static void DescribeType(Reflect::Module& module);

protected:
    void OnFill(WidgetGeometry& geometry, const Color& color) override;
    bool OnRecolor(std::span<Vertex2D> vertices, const Color& color) override;

private:
    Ref<Texture> mainTexture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
