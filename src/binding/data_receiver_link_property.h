#pragma once

#include <string>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Corvel::Binding {

// Copies one property into another: on every pass of the source property's owner (and on
// enable) it reads the source as T and writes it to the target, changed or not. Only the
// source's owner is a source; the target's owner is just written to. Initializing needs
// both properties bound as T and a writable target. A pass runs the link from its record
// in the source's list, which copies the bindings as they were when the link last
// initialized, was enabled or was disabled (a property reference assigned anew takes
// effect with ForceInit), and counts the link as enabled from its enable hook to its
// disable hook.
template <typename T>
class DataReceiverLinkProperty : public DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    Delegates::PropertyDelegate _targetProperty;

    bool isEnabledInEditor() const override { return true; }
    // A link waits for its source; final, so its pass need not ask.
    bool canUpdateDisabled() const final { return DataReceiver::canUpdateDisabled(); }

protected:
    bool Init() override {
        return _sourceProperty.template Initialize<T>() && _targetProperty.template Initialize<T>() &&
               _targetProperty.canWrite();
    }
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void OnUpdateReceiver() final { CopyAs(*this); }
    virtual T FilterValue(T value) { return value; }

    bool BindLinkPass(LinkPass& pass) override { return BindLinkPassAs<DataReceiverLinkProperty>(pass); }
    // The record of `Self`, this link as its final class: its copy calls Self's FilterValue
    // directly.
    template <typename Self>
    bool BindLinkPassAs(LinkPass& pass) {
        bool sameType = false;
        if (!_sourceProperty.template TryGetDirectRead<T>(pass.read, sameType) ||
            !_targetProperty.template TryGetDirectWrite<T>(pass.write)) {
            return true;
        }
        pass.readHold = _sourceProperty.bindingHold();
        pass.writeHold = _targetProperty.bindingHold();
        pass.copy = sameType ? &CopyRecord<Self, true, true> : &CopyRecord<Self, false, true>;
        pass.copyUnchecked = sameType ? &CopyRecord<Self, true, false> : &CopyRecord<Self, false, false>;
        return true;
    }

private:
    // What CopyAs does, through the record's copies of the bindings.
    // `CheckRead`: whether the read's target is checked here (else the pass's source check did).
    template <typename Self, bool SameType, bool CheckRead>
    static void CopyRecord(const LinkPass& pass, DataReceiver& link) {
        using Delegates::PropertyDelegateBase;
        T value = [&] {
            if constexpr (SameType) {
                return PropertyDelegateBase::ReadDirect<T, CheckRead>(pass.read);
            } else {
                return PropertyDelegateBase::ReadDirectConverted<T, CheckRead>(pass.read);
            }
        }();
        PropertyDelegateBase::WriteDirect<T>(pass.write, static_cast<Self&>(link).FilterValue(std::move(value)));
    }

    template <typename Self>
    static void CopyAs(Self& self) {
        Delegates::PropertyDelegateUtils::Set<T>(
            self._targetProperty, self.FilterValue(Delegates::PropertyDelegateUtils::Get<T>(self._sourceProperty)));
    }
};

class DataReceiverLinkBool final : public DataReceiverLinkProperty<bool> {
public:
    // Set from scene data: writes the opposite of the source.
    bool _inverse = false;

    bool BindLinkPass(LinkPass& pass) final { return BindLinkPassAs<DataReceiverLinkBool>(pass); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The copy calls FilterValue on the final class.
    friend class DataReceiverLinkProperty<bool>;

    bool FilterValue(bool value) override { return value != _inverse; }
};

class DataReceiverLinkColor final : public DataReceiverLinkProperty<Engine::Color> {
public:
    bool BindLinkPass(LinkPass& pass) final { return BindLinkPassAs<DataReceiverLinkColor>(pass); }
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkFloat final : public DataReceiverLinkProperty<float> {
public:
    bool BindLinkPass(LinkPass& pass) final { return BindLinkPassAs<DataReceiverLinkFloat>(pass); }
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkInt final : public DataReceiverLinkProperty<int32_t> {
public:
    bool BindLinkPass(LinkPass& pass) final { return BindLinkPassAs<DataReceiverLinkInt>(pass); }
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkObject final : public DataReceiverLinkProperty<Engine::Any> {
public:
    bool BindLinkPass(LinkPass& pass) final { return BindLinkPassAs<DataReceiverLinkObject>(pass); }
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkString final : public DataReceiverLinkProperty<std::string> {
public:
    bool BindLinkPass(LinkPass& pass) final { return BindLinkPassAs<DataReceiverLinkString>(pass); }
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkVector2 final : public DataReceiverLinkProperty<Engine::Vector2> {
public:
    bool BindLinkPass(LinkPass& pass) final { return BindLinkPassAs<DataReceiverLinkVector2>(pass); }
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkVector3 final : public DataReceiverLinkProperty<Engine::Vector3> {
public:
    bool BindLinkPass(LinkPass& pass) final { return BindLinkPassAs<DataReceiverLinkVector3>(pass); }
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Binding
