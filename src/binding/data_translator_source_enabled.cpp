/*
 * Separates two questions about a watched component: sourceEnabled() asks whether this translator
 * can answer at all, value() what the answer is. Both are worked out on each call, with nothing
 * cached.
 */
#include "binding/data_translator_source_enabled.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

// A watched source that is alive but disabled leaves this true while value() is false, so
// receivers can still read that false.
bool DataTranslatorSourceEnabled::sourceEnabled() const { return initialized() && _source.IsAlive(); }

bool DataTranslatorSourceEnabled::value() const {
    // A component that is no source offers no value.
    const auto* source = dynamic_cast<const IDataSource*>(_source.get());
    // dynamic_cast also gives null for a null pointer, so a missing component reads false.
    return source != nullptr && source->sourceEnabled();
}

void DataTranslatorSourceEnabled::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DataTranslatorSourceEnabled>(module, "Corvel.Binding.DataTranslatorSourceEnabled")
        .Base<DataTranslator>()
        .Field("_source", &DataTranslatorSourceEnabled::_source, Reflect::Private | Reflect::Stored)
        .Property("sourceEnabled", &DataTranslatorSourceEnabled::sourceEnabled)
        .Property("value", &DataTranslatorSourceEnabled::value);
}

}  // namespace Corvel::Binding
