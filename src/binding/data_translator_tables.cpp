/*
 * Describes the table translators and their rows to the reflection registry. Each DescribeType
 * hands its own table class, row struct and two names to one shared template, so the registrations
 * differ only in those arguments. What is added to the template reaches all the tables at once,
 * and every table or row passed to it must offer the members named there.
 */
#include "binding/data_translator_tables.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

namespace {

// A row type and its table: the rows' public fields, the table's stored fields and its
// exposed values.
template <typename Table, typename Row>
void DescribeTable(Reflect::Module& module, const char* rowName, const char* tableName) {
    // The concrete row structs have empty bodies, so these three members come from their
    // TableValueState base. Taking the pointers through Row still works, because a derived
    // struct's name reaches inherited members.
    module.Struct<Row>(rowName)
        .Field("inverse", &Row::inverse)
        .Field("property", &Row::property)
        .Field("value", &Row::value);
    // Private marks the two fields in the registry only; in C++ they are public, which lets this
    // free function take their addresses. The word `template` before Base is required because the
    // builder's type depends on Table. The four properties are given a getter and no setter.
    Engine::ComponentClass<Table>(module, tableName)
        .template Base<DataTranslator>()
        .Field("_defaultValue", &Table::_defaultValue, Reflect::Private | Reflect::Stored)
        .Field("_states", &Table::_states, Reflect::Private | Reflect::Stored)
        .Property("value", &Table::value)
        .Property("defaultValue", &Table::defaultValue)
        .Property("hasDefaultState", &Table::hasDefaultState)
        .Property("isEnabledInEditor", &Table::isEnabledInEditor);
}

}  // namespace

void DataTranslatorColorTable::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorColorTable, TableColorState>(module, "Corvel.Binding.TableColorState",
                                                             "Corvel.Binding.DataTranslatorColorTable");
}

void DataTranslatorFloatTable::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorFloatTable, TableFloatState>(module, "Corvel.Binding.TableFloatState",
                                                             "Corvel.Binding.DataTranslatorFloatTable");
}

void DataTranslatorIntTable::DescribeType(Reflect::Module& module) {
    // The row value registered here is a float, since TableIntState is built on
    // TableValueState<float>; the name alone does not make the exposed value an integer.
    DescribeTable<DataTranslatorIntTable, TableIntState>(module, "Corvel.Binding.TableIntState",
                                                         "Corvel.Binding.DataTranslatorIntTable");
}

void DataTranslatorStringTable::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorStringTable, TableStringState>(module, "Corvel.Binding.TableStringState",
                                                               "Corvel.Binding.DataTranslatorStringTable");
}

// Rows and default are object references here, so `value` hands receivers an Engine::Ref and not a
// copy of the object.
void DataTranslatorEngineObjectTable::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorEngineObjectTable, TableEngineObjectState>(
        module, "Corvel.Binding.TableEngineObjectState", "Corvel.Binding.DataTranslatorEngineObjectTable");
}

void DataTranslatorVector2Table::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorVector2Table, TableVector2State>(module, "Corvel.Binding.TableVector2State",
                                                                 "Corvel.Binding.DataTranslatorVector2Table");
}

void DataTranslatorVector3Table::DescribeType(Reflect::Module& module) {
    DescribeTable<DataTranslatorVector3Table, TableVector3State>(module, "Corvel.Binding.TableVector3State",
                                                                 "Corvel.Binding.DataTranslatorVector3Table");
}

}  // namespace Corvel::Binding
