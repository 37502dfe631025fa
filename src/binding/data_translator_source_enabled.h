#pragma once

#include "binding/data_translator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Corvel::Binding {

// Tells whether another source offers a value: its receivers are updated whenever the
// watched source announces a change and once when it turns disabled, and read `value`,
// the watched source's own sourceEnabled. It stays an enabled source itself as long as
// it is initialized and the watched component lives.
class DataTranslatorSourceEnabled final : public DataTranslator {
public:
    // Set from scene data: a component that is a data source.
    Engine::Ref<Engine::Component> _source;

    bool sourceEnabled() const override;
    bool value() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_source.get()); }
    void PrepareData(bool& changed) override { changed = true; }
};

}  // namespace Corvel::Binding
