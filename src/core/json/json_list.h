#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/any_list_allocator.h"

namespace Corvel::Json {

// A JSON list: the growable list of values that the reader makes and the helpers
// append to, stored in an Any as std::shared_ptr<JsonList>. A list the reader makes
// keeps its items in the parse's arena until it grows (Engine::AnyListAllocator); a
// copy of it is the heap's.
using JsonList = std::vector<Engine::Any, Engine::AnyListAllocator<Engine::Any>>;
using JsonListPtr = std::shared_ptr<JsonList>;

// Positional read access to every kind of list a JSON value may hold: a JsonList, the
// arrays code stores most (std::vector<T> by value or through a shared_ptr, for T bool,
// char16_t, the integer kinds, float, double, std::string and object pointers, and
// std::array<float, 3>, the stored form of vectors), known without the registry, and
// every other list or array the reflection registry describes (any std::vector or
// std::array a registered member or registration block mentions). Items come out as
// Anys holding exactly the element type.
class JsonListView {
public:
    JsonListView() = default;

    // False, leaving `view` empty, when `value` holds no list.
    static bool TryFrom(const Engine::Any& value, JsonListView& view);
    static bool IsList(const Engine::Any& value);

    int32_t Count() const { return count_ ? count_(items_) : 0; }
    Engine::Any Get(int32_t index) const { return get_(items_, index); }
    // The JsonList itself when the value is one, for paths that need no boxing.
    const JsonList* Plain() const { return plain_; }

    using CountFunction = int32_t (*)(const void* items);
    using GetFunction = Engine::Any (*)(const void* items, int32_t index);

private:
    Engine::Any owner_;  // keeps the items alive
    const void* items_ = nullptr;
    CountFunction count_ = nullptr;
    GetFunction get_ = nullptr;
    const JsonList* plain_ = nullptr;
};

}  // namespace Corvel::Json
