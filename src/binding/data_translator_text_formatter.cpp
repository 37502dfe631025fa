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

void DataTranslatorTextFormatter::set_format(std::string value) {
    _format = std::move(value);
    UpdateReceiver();
}

bool DataTranslatorTextFormatter::Init() {
    for (auto& property : _argsProperties) {
        if (!property.Initialize<Engine::Any>()) return false;
    }
    return true;
}

void DataTranslatorTextFormatter::GetDataSources(IDataSourceApplier& applier) {
    for (const auto& property : _argsProperties) applier.ApplyDataSource(property.GetTarget());
}

void DataTranslatorTextFormatter::PrepareData(bool& changed) {
    std::vector<Engine::Any> values;
    values.reserve(_argsProperties.size());
    for (auto& property : _argsProperties)
        values.push_back(Delegates::PropertyDelegateUtils::Get<Engine::Any>(property));
    std::vector<Engine::FormatArg> args(values.begin(), values.end());
    std::string text = Detail::FormatOrRaw(*this, _format, args, _reportedFormat);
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
