#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_atlas.h"

namespace Engine {

// A widget drawing one sprite of an atlas: stretched whole (Simple), or with its corners
// kept at their size by the sprite's borders and the edges and centre stretched (Sliced).
// A sprite name the atlas lacks draws nothing and is warned about once per atlas and name.
class WidgetSprite : public Widget {
public:
    enum class Type : int32_t { Simple, Sliced };

    const Ref<WidgetAtlas>& atlas() const { return atlas_; }
    void set_atlas(const Ref<WidgetAtlas>& value);
    const std::string& spriteName() const { return spriteName_; }
    void set_spriteName(const std::string& value);
    Type type() const { return type_; }
    void set_type(Type value);
    // Colours multiplied into the top and bottom edges when applyGradient is on.
    bool applyGradient() const { return applyGradient_; }
    void set_applyGradient(bool value);
    const Color& gradientTop() const { return gradientTop_; }
    void set_gradientTop(const Color& value);
    const Color& gradientBottom() const { return gradientBottom_; }
    void set_gradientBottom(const Color& value);

    static void DescribeType(Reflect::Module& module);

protected:
    void OnFill(WidgetGeometry& geometry, const Color& color) override;
    bool OnRecolor(std::span<Vertex2D> vertices, const Color& color) override;

private:
    Ref<WidgetAtlas> atlas_;
    std::string spriteName_;
    Type type_ = Type::Simple;
    bool applyGradient_ = false;
    Color gradientTop_ = Color::white;
    Color gradientBottom_{0.7f, 0.7f, 0.7f, 1.0f};
};

}  // namespace Engine
