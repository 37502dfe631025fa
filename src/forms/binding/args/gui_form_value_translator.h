#pragma once

#include <string>
#include <utility>

#include "binding/data_translator.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/math/color.h"
#include "forms/i_value_table.h"
#include "utility/scene/hierarchy_change_handler.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding::Args {

// One named value of the nearest value table (on its node or above, active nodes only) as
// a typed source; `defaultValue` while no table answers for the key. The table is found
// at the first enable and again at every hierarchy change.
template <typename T>
class GUIFormValueTranslator : public Corvel::Binding::DataTranslator, public Utils::IHierarchyChangeHandler {
public:
    // Set from scene data.
    std::string key = "Value";
    T defaultValue{};

    const T& value() const { return _currentValue; }
    bool hasFormValue() const { return _hasFormValue; }
    bool isEnabledInEditor() const override { return true; }

    void OnHierarchyChanged() override {
        _valueTable = Engine::Ref<IValueTable>(GetComponentInParent<IValueTable>(false));
        UpdateDataSourceList();
        UpdateReceiver();
    }

protected:
    // The table's value as T; false reads as no value.
    virtual bool Convert(const Engine::Any& found, T& result) = 0;
    virtual bool Same(const T& a, const T& b) const = 0;

    void HandleEnabled() override {
        DataTranslator::HandleEnabled();
        if (!_valueTable) OnHierarchyChanged();
    }

    void GetDataSources(IDataSourceApplier& applier) override {
        if (IValueTable* table = _valueTable.get()) applier.ApplyDataSource(dynamic_cast<Engine::Object*>(table));
    }

    void PrepareData(bool& changed) override {
        const bool hadFormValue = _hasFormValue;
        T next = defaultValue;
        _hasFormValue = false;
        if (IValueTable* table = _valueTable.get()) {
            Engine::Any found;
            if (table->GetValue(key, found)) _hasFormValue = Convert(found, next);
            if (!_hasFormValue) next = defaultValue;
        }
        if (!Same(next, _currentValue) || hadFormValue != _hasFormValue) changed = true;
        _currentValue = std::move(next);
    }

    T _currentValue{};
    bool _hasFormValue = false;
    Engine::Ref<IValueTable> _valueTable;
};

// A colour from the table; a value of another kind reads as none, with one warning.
class GUIFormColorTranslator : public GUIFormValueTranslator<Engine::Color> {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Convert(const Engine::Any& found, Engine::Color& result) override;
    bool Same(const Engine::Color& a, const Engine::Color& b) const override { return a == b; }

private:
    bool _warned = false;
};

// Any value from the table, none included.
class GUIFormObjectTranslator : public GUIFormValueTranslator<Engine::Any> {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Convert(const Engine::Any& found, Engine::Any& result) override {
        result = found;
        return true;
    }
    bool Same(const Engine::Any& a, const Engine::Any& b) const override { return a.Equals(b); }
};

}  // namespace Corvel::Forms::Binding::Args
