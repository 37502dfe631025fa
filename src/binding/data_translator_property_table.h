#pragma once

#include "binding/data_translator_table.h"
#include "binding/delegates/property_delegate.h"
#include "binding/table_value_state.h"
#include "engine/lang/any.h"

namespace Corvel::Binding {

// A row whose value is itself a property reference.
struct TablePropertyState : TableValueState<Delegates::PropertyDelegate> {};

// A table over property references: the first active row (or the default) chooses a
// reference, and the table exposes the value read through it. It changes when another
// reference is chosen or the chosen one reads another value. Unlike the other tables it
// has no default state: without data it is no enabled source.
class DataTranslatorPropertyTable final : public DataTranslatorTable<Delegates::PropertyDelegate, TablePropertyState> {
public:
    const Engine::Any& propertyValue() const { return _propetyValue; }
    bool hasDefaultState() const override { return false; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;
    void ClearData() override { _propetyValue = Engine::Any(); }

private:
    // The chosen reference (a row's value or the default), compared by identity; the
    // delegates themselves are bound in place and never copied.
    Delegates::PropertyDelegate* _chosen = nullptr;
    Engine::Any _propetyValue;
};

}  // namespace Corvel::Binding
