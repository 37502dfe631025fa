/*
 * Folds a list of bound colours into one and exposes the result as a property. Init binds the
 * list, GetDataSources reports the owners to listen to, and PrepareData reads the colours again on
 * each update, flagging a change only when the result differs from the one held.
 */
#include "binding/data_translator_blend_colors.h"

#include "binding/binding_detail.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

Engine::Color DataTranslatorBlendColors::Blend(BlendMode mode, const Engine::Color& a, const Engine::Color& b) {
    switch (mode) {
        case BlendMode::Multiply:
            return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
        case BlendMode::Additive:
            return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    }
    // Reached when the mode holds a number outside the enum.
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// One property that fails to bind fails the whole translator; an empty list succeeds.
bool DataTranslatorBlendColors::Init() {
    for (auto& property : _colorProperties) {
        if (!property.Initialize<Engine::Color>()) return false;
    }
    return true;
}

void DataTranslatorBlendColors::GetDataSources(IDataSourceApplier& applier) {
    for (const auto& property : _colorProperties) applier.ApplyDataSource(property.GetTarget());
}

void DataTranslatorBlendColors::PrepareData(bool& changed) {
    Engine::Color result(1.0f, 1.0f, 1.0f, 1.0f);
    for (size_t i = 0; i < _colorProperties.size(); ++i) {
        const Engine::Color next = Delegates::PropertyDelegateUtils::Get<Engine::Color>(_colorProperties[i]);
        // The first colour replaces the white start value instead of being blended with it. In
        // Additive mode, reds of 0.2 and 0.3 give 0.5; counting the white would give 1.5. A single
        // colour passes through unchanged in any mode.
        result = i == 0 ? next : Blend(_blendMode, result, next);
    }
    if (Detail::ColorDiffers(result, _color)) {
        _color = result;
        changed = true;
    }
}

void DataTranslatorBlendColors::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorBlendColors;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorBlendColors")
        .Base<DataTranslator>()
        .Field("_blendMode", &T::_blendMode, Reflect::Private | Reflect::Stored)
        .Field("_colorProperties", &T::_colorProperties, Reflect::Private | Reflect::Stored)
        .Property("color", &T::color);
    module.Enum<BlendMode>("Corvel.Binding.DataTranslatorBlendColors+BlendMode")
        .Value("Multiply", BlendMode::Multiply)
        .Value("Additive", BlendMode::Additive);
}

}  // namespace Corvel::Binding
