#include "binding/component_library/data_translator_table.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding::ComponentLibrary {

namespace Reflect = Engine::Reflect;

namespace {

template <typename Table, typename Row>
void DescribeTable(Reflect::Module& module, const char* rowName, const char* tableName) {
    module.Struct<Row>(rowName)
        .Field("inverse", &Row::inverse)
        .Field("property", &Row::property)
        .Field("value", &Row::value);
    Engine::ComponentClass<Table>(module, tableName)
        .template Base<DataTranslator>()
        .Field("_defaultValue", &Table::_defaultValue, Reflect::Private | Reflect::Stored)
        .Field("_states", &Table::_states, Reflect::Private | Reflect::Stored)
        .Property("value", &Table::value)
        .Property("hasDefaultState", &Table::hasDefaultState);
}

}  // namespace

void DataTranslatorColorTable::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorColorTable, TableColorState>(module, "Corvel.Binding.TableColorState",
                                                             "Corvel.Binding.DataTranslatorColorTable");
}

void DataTranslatorInt32Table::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorInt32Table, TableInt32State>(module, "Corvel.Binding.TableInt32State",
                                                             "Corvel.Binding.DataTranslatorInt32Table");
}

void DataTranslatorTextTable::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorTextTable, TableTextState>(module, "Corvel.Binding.TableTextState",
                                                           "Corvel.Binding.DataTranslatorTextTable");
}

void DataTranslatorVector3Table::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorVector3Table, TableVector3State>(module, "Corvel.Binding.TableVector3State",
                                                                 "Corvel.Binding.DataTranslatorVector3Table");
}

}  // namespace Corvel::Binding::ComponentLibrary
