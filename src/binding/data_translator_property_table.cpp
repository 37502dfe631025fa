/*
 * Picks a property reference by the state of its rows and caches the value read through it. Init
 * runs the base table's initialization, then binds the row values and the default; PrepareData
 * finds the chosen reference and reads it. Either a different reference or a different value
 * counts as a change.
 */
#include "binding/data_translator_property_table.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

namespace {

// A row whose reference names no property stands for no value: it is not bound and reads
// as none.
bool IsUnset(const Delegates::PropertyDelegate& reference) { return reference.GetMemberName().empty(); }

// An unset reference counts as success, so a table with blank row values or no default can still
// initialize.
bool Bind(Delegates::PropertyDelegate& reference) { return IsUnset(reference) || reference.Initialize<Engine::Any>(); }

}  // namespace

bool DataTranslatorPropertyTable::Init() {
    if (!DataTranslatorTable::Init()) return false;
    for (TablePropertyState& state : _states) {
        if (!Bind(state.value)) return false;
    }
    return Bind(_defaultValue);
}

void DataTranslatorPropertyTable::GetDataSources(IDataSourceApplier& applier) {
    for (const TablePropertyState& state : _states) {
        // Inactive rows are included too, since a later state change can choose any row.
        applier.ApplyDataSource(state.value.GetTarget());
        applier.ApplyDataSource(state.property.GetTarget());
    }
    applier.ApplyDataSource(_defaultValue.GetTarget());
}

void DataTranslatorPropertyTable::PrepareData(bool& changed) {
    // The default stands unless an active row is found; the first active one wins, so row order is
    // priority.
    Delegates::PropertyDelegate* chosen = &_defaultValue;
    for (TablePropertyState& state : _states) {
        if (state.active()) {
            chosen = &state.value;
            break;
        }
    }
    // Compares the addresses of the references, so a switch between two that read the same value
    // still counts as a change.
    if (chosen != _chosen) {
        _chosen = chosen;
        changed = true;
    }
    // The unset test must come before the read, since Bind left such a reference unbound.
    Engine::Any read = IsUnset(*chosen) ? Engine::Any() : Delegates::PropertyDelegateUtils::Get<Engine::Any>(*chosen);
    if (!Engine::Equals(read, _propetyValue)) {
        _propetyValue = std::move(read);
        changed = true;
    }
}

void DataTranslatorPropertyTable::DescribeType(Reflect::Module& module) {
    module.Struct<TablePropertyState>("Corvel.Binding.TablePropertyState")
        .Field("inverse", &TablePropertyState::inverse)
        .Field("property", &TablePropertyState::property)
        .Field("value", &TablePropertyState::value);
    // Names DataTranslator as the base, not the table template, so the fields inherited from the
    // table are registered here.
    Engine::ComponentClass<DataTranslatorPropertyTable>(module, "Corvel.Binding.DataTranslatorPropertyTable")
        .Base<DataTranslator>()
        .Field("_defaultValue", &DataTranslatorPropertyTable::_defaultValue, Reflect::Private | Reflect::Stored)
        .Field("_states", &DataTranslatorPropertyTable::_states, Reflect::Private | Reflect::Stored)
        .Property("propertyValue", &DataTranslatorPropertyTable::propertyValue)
        .Property("hasDefaultState", &DataTranslatorPropertyTable::hasDefaultState)
        .Property("isEnabledInEditor", &DataTranslatorPropertyTable::isEnabledInEditor);
}

}  // namespace Corvel::Binding
