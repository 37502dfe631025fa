#pragma once

#include <optional>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"

namespace Corvel::Binding::ComponentLibrary {

// The application's older activity receiver, under the binding library's name: it
// switches its own node with the bound flag (XOR `_inverse`) when the flag changes, and is
// updated while its node is inactive, so that it can switch the node back on.
class DataReceiverSceneNodeActive final : public DataReceiver {
public:
    // Set from scene data.
    bool _inverse = false;
    Delegates::PropertyDelegate _sourceProperty;

    bool isActive() const { return _active.value_or(false); }
    // Initialized is enough: the node it switches off must not stop its updates.
    bool receiverEnabledWhileInactive() const { return initialized(); }
    bool updatedWhileInactive() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _sourceProperty.Initialize<bool>(); }
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void OnUpdateReceiver() override { Apply(); }

private:
    void Apply();

    std::optional<bool> _active;
};

}  // namespace Corvel::Binding::ComponentLibrary
