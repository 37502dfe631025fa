#pragma once

#include <cstdint>
#include <string>

#include "binding/data_translator_table.h"
#include "binding/table_value_state.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

// The application's own component library carries an older table family under the same
// names as the binding library's; its classes live here and are registered in the
// application's module, so scene data can name either family.
namespace Corvel::Binding::ComponentLibrary {

template <typename TValue>
struct TableValueState : Binding::TableValueState<TValue> {};

// As the library's table, without a default state: while its sources are disabled it
// is no enabled source and keeps reading the last value it chose.
template <typename TValue, typename TState>
class DataTranslatorTable : public Binding::DataTranslatorTable<TValue, TState> {
public:
    const TValue& value() const { return this->_value; }
    bool hasDefaultState() const override { return false; }
    bool isEnabledInEditor() const override { return false; }

protected:
    DataTranslatorTable() = default;
};

struct TableColorState : TableValueState<Engine::Color> {};
class DataTranslatorColorTable final : public DataTranslatorTable<Engine::Color, TableColorState> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

struct TableInt32State : TableValueState<int32_t> {};
class DataTranslatorInt32Table final : public DataTranslatorTable<int32_t, TableInt32State> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

struct TableTextState : TableValueState<std::string> {};
class DataTranslatorTextTable final : public DataTranslatorTable<std::string, TableTextState> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

struct TableVector3State : TableValueState<Engine::Vector3> {};
class DataTranslatorVector3Table final : public DataTranslatorTable<Engine::Vector3, TableVector3State> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Binding::ComponentLibrary
