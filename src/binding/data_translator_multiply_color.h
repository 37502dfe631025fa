#pragma once

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/math/color.h"

namespace Corvel::Binding {

// A bound colour tinted by a fixed one, component by component.
class DataTranslatorMultiplyColor final : public DataTranslator {
public:
    // Set from scene data.
    Engine::Color multiplyColor;
    Delegates::PropertyDelegate colorProperty;

    const Engine::Color& color() const { return _color; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return colorProperty.Initialize<Engine::Color>(); }
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(colorProperty.GetTarget()); }
    void PrepareData(bool& changed) override;

private:
    Engine::Color _color;
};

}  // namespace Corvel::Binding
