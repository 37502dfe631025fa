#pragma once

#include <cstdint>
#include <string>

#include "binding/data_source.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Corvel::Binding {

// Sources whose value is set in the scene data. They never announce a change: their
// receivers read them when enabled.
template <typename T>
class DataSourceConstant : public DataSource {
public:
    // Set from scene data.
    T _value{};

    const T& value() const { return _value; }

protected:
    DataSourceConstant() = default;
};

class DataSourceConstantFloat final : public DataSourceConstant<float> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataSourceConstantInt final : public DataSourceConstant<int32_t> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataSourceConstantEngineObject final : public DataSourceConstant<Engine::Ref<Engine::Object>> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class DataSourceConstantString final : public DataSource {
public:
    // Set from scene data.
    std::string _text;

    const std::string& text() const { return _text; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Binding
