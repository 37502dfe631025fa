#pragma once

#include <vector>

#include "binding/data_translator.h"
#include "binding/table_value_state.h"
#include "engine/lang/equality.h"

namespace Corvel::Binding {

// Picks one value out of ordered condition rows: the value of the first active row, or
// the default when none is. While its sources are disabled the table reads its default
// and, standing on that default state, stays an enabled source, so receivers further
// down keep updating from it. Values compare by their own equality, exactly (colours and
// vectors component by component), so switching between rows of equal values is silent.
template <typename TValue, typename TState>
class DataTranslatorTable : public DataTranslator {
public:
    // Set from scene data.
    TValue _defaultValue{};
    std::vector<TState> _states;

    const TValue& value() const { return hasData() || !hasDefaultState() ? _value : _defaultValue; }
    const TValue& defaultValue() const { return _defaultValue; }
    std::vector<TState>& GetStates() { return _states; }

    bool isEnabledInEditor() const override { return true; }
    bool hasDefaultState() const override { return true; }

protected:
    DataTranslatorTable() = default;

    bool Init() override {
        for (TState& state : _states) {
            if (!state.property.template Initialize<bool>()) return false;
        }
        return true;
    }
    void GetDataSources(IDataSourceApplier& applier) override {
        for (const TState& state : _states) applier.ApplyDataSource(state.property.GetTarget());
    }
    void PrepareData(bool& changed) override {
        const TValue& chosen = Chosen();
        if (!SameValue(chosen, _value)) {
            _value = chosen;
            changed = true;
        }
    }

    // The value of the first active row, else the default.
    const TValue& Chosen() {
        for (TState& state : _states) {
            if (state.active()) return state.value;
        }
        return _defaultValue;
    }

    TValue _value{};

private:
    // Values without an equality of their own (property references) are told apart by
    // identity; a table over them chooses by row itself.
    static bool SameValue(const TValue& a, const TValue& b) {
        if constexpr (requires { Engine::Equals(a, b); }) {
            return Engine::Equals(a, b);
        } else {
            return &a == &b;
        }
    }
};

}  // namespace Corvel::Binding
