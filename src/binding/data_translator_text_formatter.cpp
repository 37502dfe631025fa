/*
 * Builds one text from a format string and a list of bound properties. Init binds each property
 * for reading as an Any, GetDataSources passes on their targets, and PrepareData reads, formats
 * and compares with the text it holds.
 */
#include "binding/data_translator_text_formatter.h"

#include <utility>

#include "binding/binding_detail.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

// The new format is not compared with the old one, so UpdateReceiver runs even when both are
// equal.
void DataTranslatorTextFormatter::set_format(std::string value) {
    _format = std::move(value);
    UpdateReceiver();
}

bool DataTranslatorTextFormatter::Init() {
    for (auto& property : _argsProperties) {
        // The first property that fails to bind ends the loop, leaving the later ones
        // uninitialized.
        if (!property.Initialize<Engine::Any>()) return false;
    }
    return true;
}

void DataTranslatorTextFormatter::GetDataSources(IDataSourceApplier& applier) {
    for (const auto& property : _argsProperties) applier.ApplyDataSource(property.GetTarget());
}

void DataTranslatorTextFormatter::PrepareData(bool& changed) {
    // The arguments point into _values: both are filled in full before formatting.
    _values.clear();
    // A property's position is its placeholder number: the second entry of _argsProperties fills
    // {1}.
    for (auto& property : _argsProperties)
        _values.push_back(Delegates::PropertyDelegateUtils::Get<Engine::Any>(property));
    // Taken only after the loop, since push_back may move _values to new storage and leave earlier
    // pointers dangling.
    _args.assign(_values.begin(), _values.end());
    std::string text = Detail::FormatOrRaw(*this, _format, _args, _reportedFormat);
    // An equal text leaves `changed` as the caller passed it; it is raised here but never lowered.
    if (text != _text) {
        _text = std::move(text);
        changed = true;
    }
}

void DataTranslatorTextFormatter::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorTextFormatter;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorTextFormatter")
        .Base<DataTranslator>()
        .Field("_format", &T::_format, Reflect::Private | Reflect::Stored)
        .Field("_argsProperties", &T::_argsProperties, Reflect::Private | Reflect::Stored)
        .Property("text", &T::text)
        .Property("format", &T::format, &T::set_format);
}

}  // namespace Corvel::Binding
