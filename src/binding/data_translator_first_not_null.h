#pragma once

#include <vector>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/lang/any.h"

namespace Corvel::Extended::Binding {

// The first bound value, in order, that is neither none nor a destroyed engine object;
// none when there is none.
class DataTranslatorFirstNotNull final : public Corvel::Binding::DataTranslator {
public:
    // Set from scene data.
    std::vector<Delegates::PropertyDelegate> _properties;

    const Engine::Any& value() const { return _value; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    Engine::Any _value;
};

}  // namespace Corvel::Extended::Binding
