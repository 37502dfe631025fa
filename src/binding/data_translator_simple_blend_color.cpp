/*
 * Combines a bound colour with a stored one through the blend function of
 * DataTranslatorBlendColors, then caches the result. PrepareData redoes the blend from the current
 * mode and colours on each call and reports a change only when ColorDiffers finds one.
 */
#include "binding/data_translator_simple_blend_color.h"

#include "binding/binding_detail.h"
#include "binding/data_translator_blend_colors.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

void DataTranslatorSimpleBlendColor::PrepareData(bool& changed) {
    // Passed to Blend ahead of the stored colour. The mode crosses over by number, so Additive (1)
    // selects the member with value 1 there.
    const Engine::Color bound = Delegates::PropertyDelegateUtils::Get<Engine::Color>(_colorProperty);
    // The two classes' modes have the same members and values.
    const Engine::Color result = DataTranslatorBlendColors::Blend(
        static_cast<DataTranslatorBlendColors::BlendMode>(_blendMode), bound, _blendColor);
    if (Detail::ColorDiffers(result, _color)) {
        _color = result;
        changed = true;
    }
}

void DataTranslatorSimpleBlendColor::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorSimpleBlendColor;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorSimpleBlendColor")
        .Base<DataTranslator>()
        .Field("_blendMode", &T::_blendMode, Reflect::Private | Reflect::Stored)
        .Field("_blendColor", &T::_blendColor, Reflect::Private | Reflect::Stored)
        .Field("_colorProperty", &T::_colorProperty, Reflect::Private | Reflect::Stored)
        .Property("color", &T::color);
    // A member added to BlendMode needs its own entry here to be known to reflection by name.
    module.Enum<BlendMode>("Corvel.Binding.DataTranslatorSimpleBlendColor+BlendMode")
        .Value("Multiply", BlendMode::Multiply)
        .Value("Additive", BlendMode::Additive);
}

}  // namespace Corvel::Binding
