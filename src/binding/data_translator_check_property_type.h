#pragma once

#include <string>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Binding {

// Whether the bound value's exact class is the one named by a stored type name (a
// subclass does not match; none never does).
class DataTranslatorCheckPropertyType final : public DataTranslator {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _property;
    std::string _checkTypeName;

    bool sameType() const { return _state; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_property.GetTarget()); }
    void PrepareData(bool& changed) override;

private:
    const Engine::Reflect::Type* _checkType = nullptr;
    bool _state = false;
};

}  // namespace Corvel::Binding
