/*
 * Reads a bound colour, multiplies it by a fixed one and caches the product, reporting a change
 * when ColorDiffers tells the new product from the cached one.
 */
#include "binding/data_translator_multiply_color.h"

#include "binding/binding_detail.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

void DataTranslatorMultiplyColor::PrepareData(bool& changed) {
    const Engine::Color c = Delegates::PropertyDelegateUtils::Get<Engine::Color>(colorProperty);
    // Alpha is scaled too, and nothing is clamped here: a red of 0.5 times 0.5 gives 0.25, while
    // factors above 1 can push a component past 1.
    const Engine::Color tinted(c.r * multiplyColor.r, c.g * multiplyColor.g, c.b * multiplyColor.b,
                               c.a * multiplyColor.a);
    if (Detail::ColorDiffers(tinted, _color)) {
        _color = tinted;
        changed = true;
    }
}

void DataTranslatorMultiplyColor::DescribeType(Engine::Reflect::Module& module) {
    using T = DataTranslatorMultiplyColor;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorMultiplyColor")
        .Base<DataTranslator>()
        .Field("multiplyColor", &T::multiplyColor)
        .Field("colorProperty", &T::colorProperty)
        .Property("color", &T::color);
}

}  // namespace Corvel::Binding
