#pragma once

#include <vector>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "binding/i_data_source.h"
#include "binding/i_item_model.h"
#include "engine/core/ref.h"

namespace Engine {
class Any;
}

namespace Corvel::Binding {

// Copies one bound object into every item model of its own node (those found at
// initialization, in component order), leaving a model alone when it already holds an
// equal object. While the source of that object is disabled, the models keep their items.
//
// A pass runs it from its record in the source's list, which keeps the object's bound read
// and checks the source itself; that read is the binding made when the receiver last
// initialized (a property reference assigned anew takes effect with ForceInit).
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
    bool BindLinkPass(LinkPass& pass) override;

private:
    // The record's update: the object read through the record's copy of the binding, then
    // written. `CheckRead`: whether the read's target is checked here (else the pass's check
    // of the source did).
    template <bool SameType, bool CheckRead>
    static void ApplyRecord(const LinkPass& pass, DataReceiver& receiver);
    // Writes `item` into each model holding another. A write runs the model's receivers,
    // which may destroy this receiver or bind it anew.
    void Apply(const Engine::Any& item);

    // The first model apart from the others: most nodes have one, and a pass then reads its
    // handle here, without reaching into the array's storage.
    Engine::Ref<IItemModel> _itemModel;
    std::vector<Engine::Ref<IItemModel>> _moreItemModels;
    // The bound object's source, found once when binding (the target is fixed until the
    // next binding); unassigned for a target that is no source.
    Engine::Ref<IDataSource> _source;
};

}  // namespace Corvel::Binding
