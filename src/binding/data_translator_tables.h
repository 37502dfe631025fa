/*
 * Gives each value type a concrete row struct and a final table class over the shared templates.
 * The classes add only their registration; choosing a row and noticing a change stay in
 * DataTranslatorTable. A table's value type has to match that of its row, because the chosen row's
 * value is returned by reference to the table's type.
 */
#pragma once

#include <string>

#include "binding/data_translator_table.h"
#include "binding/table_value_state.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Corvel::Binding {

// The table translators scenes hold, one row and one table class per value type.

struct TableColorState : TableValueState<Engine::Color> {};
class DataTranslatorColorTable final : public DataTranslatorTable<Engine::Color, TableColorState> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

struct TableFloatState : TableValueState<float> {};
// The order of the rows is their priority. With a default of 1 and rows holding 2 and 3, both
// active gives 2, only the second active gives 3, and none gives 1.
class DataTranslatorFloatTable final : public DataTranslatorTable<float, TableFloatState> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The int table holds float values, as the data it reads were written.
struct TableIntState : TableValueState<float> {};
// A row value of 2.5 stays 2.5 and is not cut to 2. The separate row struct makes this a different
// base class from the float table's, although both hold floats.
class DataTranslatorIntTable final : public DataTranslatorTable<float, TableIntState> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

struct TableStringState : TableValueState<std::string> {};
class DataTranslatorStringTable final : public DataTranslatorTable<std::string, TableStringState> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

struct TableEngineObjectState : TableValueState<Engine::Ref<Engine::Object>> {};
class DataTranslatorEngineObjectTable final
    : public DataTranslatorTable<Engine::Ref<Engine::Object>, TableEngineObjectState> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

struct TableVector2State : TableValueState<Engine::Vector2> {};
class DataTranslatorVector2Table final : public DataTranslatorTable<Engine::Vector2, TableVector2State> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

struct TableVector3State : TableValueState<Engine::Vector3> {};
class DataTranslatorVector3Table final : public DataTranslatorTable<Engine::Vector3, TableVector3State> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Binding
