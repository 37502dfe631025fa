#pragma once

#include <cstdint>
#include <string>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "engine/lang/any.h"
#include "engine/math/vector3.h"

namespace Corvel::Binding::ComponentLibrary {

// The application's older links, under the same names as the binding library's: each
// copies its source property into its target property on every pass of the source's
// owner, but does not require the target to be writable when it initializes (writing a
// read-only target then fails at the update).
template <typename T>
class DataReceiverLink : public DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    Delegates::PropertyDelegate _targetProperty;

protected:
    DataReceiverLink() = default;

    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
    virtual T Filter(T value) { return value; }
};

class DataReceiverLinkBool final : public DataReceiverLink<bool> {
public:
    // Set from scene data: writes the opposite of the source.
    bool _inverse = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Filter(bool value) override { return value != _inverse; }
};

class DataReceiverLinkFloat final : public DataReceiverLink<float> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkInt final : public DataReceiverLink<int32_t> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkObject final : public DataReceiverLink<Engine::Any> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataReceiverLinkVector3 final : public DataReceiverLink<Engine::Vector3> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Reads its source as any value and writes the value's own text form (none writes the
// empty text).
class DataReceiverLinkString final : public DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    Delegates::PropertyDelegate _targetProperty;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

}  // namespace Corvel::Binding::ComponentLibrary
