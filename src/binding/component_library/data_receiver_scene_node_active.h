#pragma once

#include <optional>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "binding/delegates/property_delegate_utils.h"

namespace Corvel::Binding::ComponentLibrary {

// The application's older activity receiver, under the binding library's name: it
// switches its own node with the bound flag (XOR `_inverse`) when the flag changes, and is
// updated while its node is inactive, so that it can switch the node back on.
//
// Lists of cards hold many of these, so a pass runs one from its record in the source's
// list: the record keeps the flag's bound read and calls it directly, after its own check of
// the source. That read is the binding made when the receiver last initialized; a property
// reference assigned anew takes effect with ForceInit. The record also keeps the flag last
// applied and calls the receiver only when the flag read differs, so `_inverse` set anew
// shows from the flag's next change or the receiver's next enable, disable or
// initialization. A flag property without a direct read is updated through UpdateReceiver
// as before.
class DataReceiverSceneNodeActive final : public DataReceiver {
public:
    // Set from scene data.
    bool _inverse = false;

private:
    // The last value applied, beside `_inverse`: a record's update reads the two together.
    std::optional<bool> _active;

public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;

    bool isActive() const { return _active.value_or(false); }
    // Initialized is enough: the node it switches off must not stop its updates.
    bool receiverEnabledWhileInactive() const { return initialized(); }
    bool updatedWhileInactive() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _sourceProperty.Initialize<bool>(); }
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void OnUpdateReceiver() override { Apply(Delegates::PropertyDelegateUtils::Get<bool>(_sourceProperty)); }
    bool BindLinkPass(LinkPass& pass) override;

private:
    // The record's update: the flag read through the record's copy of the binding, then
    // applied. `CheckRead`: whether the read's target is checked here (else the pass's check
    // of the source did).
    template <bool SameType, bool CheckRead>
    static void ApplyRecord(const LinkPass& pass, DataReceiver& receiver);
    static void ApplyFlag(bool flag, DataReceiver& receiver);
    void Apply(bool flag);
};

}  // namespace Corvel::Binding::ComponentLibrary
