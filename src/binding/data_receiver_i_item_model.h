#pragma once

#include <vector>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "binding/i_data_source.h"
#include "binding/i_item_model.h"
#include "engine/core/ref.h"

namespace Corvel::Binding {

// Copies one bound object into every item model of its own node (those found at
// initialization, in component order), leaving a model alone when it already holds an
// equal object. While the source of that object is disabled, the models keep their items.
class DataReceiverIItemModel final : public DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _itemProperty;

    bool canUpdateDisabled() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_itemProperty.GetTarget()); }
    void OnUpdateReceiver() override;

private:
    std::vector<Engine::Ref<IItemModel>> _itemModels;
    // The bound object's source, found once when binding (the target is fixed until the
    // next binding); unassigned for a target that is no source.
    Engine::Ref<IDataSource> _source;
};

}  // namespace Corvel::Binding
