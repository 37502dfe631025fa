#pragma once

#include <vector>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"

namespace Corvel::Binding {

// Whether every bound value equals the first (the same object, both none, or equal by
// value); true without values. It stands on a default state: while its sources are
// disabled it stays an enabled source and reads false.
class DataTranslatorIsEqual final : public DataTranslator {
public:
    // Set from scene data.
    std::vector<Delegates::PropertyDelegate> _properties;

    bool isEqual() const { return hasData() && _equal; }
    bool hasDefaultState() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    bool _equal = false;
};

}  // namespace Corvel::Binding
