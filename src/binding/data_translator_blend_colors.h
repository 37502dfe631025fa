#pragma once

#include <cstdint>
#include <vector>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/math/color.h"

namespace Corvel::Binding {

// Blends any number of colours: the first blended in turn with each following one, left
// to right; opaque white without colours.
class DataTranslatorBlendColors final : public DataTranslator {
public:
    enum class BlendMode : int32_t { Multiply = 0, Additive = 1 };

    // Set from scene data.
    BlendMode _blendMode = BlendMode::Multiply;
    std::vector<Delegates::PropertyDelegate> _colorProperties;

    const Engine::Color& color() const { return _color; }

    // Multiply: the component-wise product; Additive: the sum, not clamped; any other
    // mode value: opaque white.
    static Engine::Color Blend(BlendMode mode, const Engine::Color& a, const Engine::Color& b);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    Engine::Color _color;
};

}  // namespace Corvel::Binding
