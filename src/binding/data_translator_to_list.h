#pragma once

#include <memory>
#include <vector>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/lang/any.h"

namespace Corvel::Binding {

// One list made of the bound values: a value that is a list gives its elements, any
// other value (none included) itself; optionally without the none entries. The list is
// one object for the translator's life, refilled on every update, and always counts as
// changed.
class DataTranslatorToList final : public DataTranslator {
public:
    using List = std::vector<Engine::Any>;

    // Set from scene data.
    std::vector<Delegates::PropertyDelegate> _properties;
    bool _excludeNull = false;

    const std::shared_ptr<List>& list() const { return _list; }

    // Appends the elements of `value` when it is a list (a shared list of values, or any
    // list or array the registry knows) and answers true; false, appending nothing, for
    // anything else.
    static bool AppendElements(const Engine::Any& value, List& into);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    std::shared_ptr<List> _list = std::make_shared<List>();
};

}  // namespace Corvel::Binding
