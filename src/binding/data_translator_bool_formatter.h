#pragma once

#include <cstdint>
#include <vector>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"

namespace Corvel::Binding {

// Flags combined with AND or OR, then optionally inverted. It stands on a default state:
// while its sources are disabled it stays an enabled source and reads false.
class DataTranslatorBoolFormatter final : public DataTranslator {
public:
    // One flag: the property's value, inverted when asked.
    struct BoolState {
        bool inverse = false;
        Delegates::PropertyDelegate property;

        bool value();
    };
    enum class Mode : int32_t { And = 1, Or = 2 };

    // Set from scene data.
    std::vector<BoolState> _states;
    bool _inverse = false;
    Mode _mode = Mode::And;

    // False while the translator holds no data.
    bool value() const { return hasData() && _value; }
    bool hasDefaultState() const override { return true; }
    bool isEnabledInEditor() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    bool _value = false;
};

}  // namespace Corvel::Binding
