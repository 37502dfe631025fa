/*
 * Declares a translator that takes one bound colour plus a stored mode and colour, and exposes the
 * blended result through color().
 */
#pragma once

#include <cstdint>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/math/color.h"

namespace Corvel::Binding {

// Blends one bound colour with a fixed one (the bound colour first).
class DataTranslatorSimpleBlendColor final : public DataTranslator {
public:
    // The numbers are cast straight to DataTranslatorBlendColors::BlendMode, so they must stay the
    // same as the ones there.
    enum class BlendMode : int32_t { Multiply = 0, Additive = 1 };

    // Set from scene data.
    BlendMode _blendMode = BlendMode::Multiply;
    Engine::Color _blendColor{1.0f, 1.0f, 1.0f, 1.0f};
    Delegates::PropertyDelegate _colorProperty;

    // Refers to the cached member, which PrepareData overwrites; copy it to keep an old colour.
    const Engine::Color& color() const { return _color; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _colorProperty.Initialize<Engine::Color>(); }
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_colorProperty.GetTarget()); }
    void PrepareData(bool& changed) override;

private:
    Engine::Color _color;
};

}  // namespace Corvel::Binding
