#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/detail/convert.h"

namespace Engine::Reflect {

// Type-erased operations on values and objects of one C++ type. Any entry may be null
// where the type cannot do it.
struct TypeOps {
    // The object or value an Any holds when it holds this type, else null. `readOnly`
    // is set when the pointer is into the Any's shared box.
    void* (*pointerInAny)(const Any& value, bool& readOnly);
    // A copy of the value at `value` in an Any; null for types an Any holds by reference.
    Any (*box)(const void* value);
    // The parameterless factory.
    Any (*create)();
    // A heap copy of the value at `from` (a default value when `from` is null), and its release.
    void* (*newValue)(const void* from);
    void (*deleteValue)(void* value);
    // Polymorphic classes: the most derived object `object` is part of, and its C++ type.
    void* (*dynamic)(void* object, const std::type_info*& info);
    // A default value held by a new std::shared_ptr (values and lists shared between
    // owners); null for class objects, which `create` already makes that way.
    Any (*createShared)();
};

// Item access of an array or list. Indexes out of range raise ArgumentOutOfRangeException,
// items of the wrong type InvalidCastException, growing a fixed-size array NotSupportedException.
struct ListOps {
    bool fixedSize;
    int32_t (*count)(const void* list);
    Any (*get)(const void* list, int32_t index);
    void (*set)(void* list, int32_t index, const Any& item);
    void (*add)(void* list, const Any& item);
    void (*clear)(void* list);
    // Where item `index` lives; null entry for lists that cannot hand out their items (std::vector<bool>).
    void* (*address)(void* list, int32_t index);
};

// Entry access of a dictionary (Engine::Dictionary), in its enumeration order. Keys and
// values go in and out as Anys holding exactly the key and value types.
struct DictionaryOps {
    int32_t (*count)(const void* dictionary);
    // Calls `visit` with each key and value in enumeration order. `visit` must not change the dictionary.
    void (*forEach)(const void* dictionary, void* context,
                    void (*visit)(void* context, const Any& key, const Any& value));
    // Adds the entry, or replaces the value of a present key in its place.
    void (*set)(void* dictionary, const Any& key, const Any& value);
    void (*clear)(void* dictionary);
};

namespace Detail {

// Class objects are shared by reference (and an Any holds them by pointer); everything
// else is a value an Any copies.
template <typename T>
inline constexpr bool kIsObjectType = std::is_polymorphic_v<T> || std::is_base_of_v<SharedObject, T>;

template <typename T>
inline constexpr bool kIsExactScalar =
    std::is_same_v<T, bool> || std::is_same_v<T, char16_t> || std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t> ||
    std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
    std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double>;

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// What Any::GetIf can hand out in place: scalars of exact width, strings, enums and other values.
template <typename T>
inline constexpr bool kHeldInPlace =
    !kIsObjectType<T> && kBoxable<T> && !std::is_same_v<T, Any> && !IsOptional<T>::value && !IsSharedPtr<T>::value &&
    !AnyHandleTraits<T>::kEnabled && !std::is_pointer_v<T> && !std::is_same_v<T, std::string_view> &&
    (!std::is_arithmetic_v<T> || kIsExactScalar<T>);

template <typename T>
void* PointerInAny(const Any& value, bool& readOnly) {
    if constexpr (kHeldInPlace<T>) {
        if (const T* held = value.GetIf<T>()) {
            readOnly = true;
            return const_cast<T*>(held);
        }
    }
    if constexpr (std::is_class_v<T> && kBoxable<std::shared_ptr<T>>) {
        if (value.Is<std::shared_ptr<T>>()) {
            readOnly = false;
            return value.As<std::shared_ptr<T>>().get();  // the Any keeps the object alive
        }
    }
    return nullptr;
}

template <typename T>
Any BoxValue(const void* value) {
    return Any(*static_cast<const T*>(value));
}

template <typename T>
Any CreateValue() {
    return Any(T{});
}

template <typename T>
Any CreateObject() {
    return Any(std::make_shared<T>());
}

template <typename T>
void* NewValue(const void* from) {
    return from == nullptr ? new T() : new T(*static_cast<const T*>(from));
}

template <typename T>
void DeleteValue(void* value) {
    delete static_cast<T*>(value);
}

template <typename T>
void* DynamicObject(void* object, const std::type_info*& info) {
    T* typed = static_cast<T*>(object);
    info = &typeid(*typed);
    return dynamic_cast<void*>(typed);
}

template <typename T>
constexpr bool CanCreate() {
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
        return false;
    } else if constexpr (kIsObjectType<T>) {
        // Engine objects (polymorphic, not shared objects) are made by the scene runtime, never here.
        return std::is_base_of_v<SharedObject, T> && kBoxable<std::shared_ptr<T>>;
    } else if constexpr (std::is_class_v<T> && !kBoxable<T>) {
        return kBoxable<std::shared_ptr<T>>;
    } else {
        return kBoxable<T>;
    }
}

template <typename T>
constexpr TypeOps MakeTypeOps() {
    TypeOps ops{};
    ops.pointerInAny = &PointerInAny<T>;
    if constexpr (!kIsObjectType<T> && kBoxable<T>) ops.box = &BoxValue<T>;
    if constexpr (CanCreate<T>()) {
        if constexpr (!kIsObjectType<T> && kBoxable<T>) {
            ops.create = &CreateValue<T>;
        } else {
            ops.create = &CreateObject<T>;
        }
    }
    if constexpr (!kIsObjectType<T> && std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>) {
        ops.newValue = &NewValue<T>;
        ops.deleteValue = &DeleteValue<T>;
    }
    if constexpr (std::is_polymorphic_v<T>) ops.dynamic = &DynamicObject<T>;
    if constexpr (!kIsObjectType<T> && std::is_class_v<T> && std::is_default_constructible_v<T> &&
                  kBoxable<std::shared_ptr<T>>) {
        ops.createShared = &CreateObject<T>;
    }
    return ops;
}

template <typename T>
inline constexpr TypeOps kTypeOps = MakeTypeOps<T>();

[[noreturn]] void ThrowIndex(int32_t index, int32_t count);
[[noreturn]] void ThrowFixedSize();

template <typename L>
int32_t ListCount(const void* list) {
    return static_cast<int32_t>(static_cast<const L*>(list)->size());
}

template <typename L>
void CheckIndex(const L& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) ThrowIndex(index, static_cast<int32_t>(list.size()));
}

template <typename L>
Any ListGet(const void* list, int32_t index) {
    const L& items = *static_cast<const L*>(list);
    CheckIndex(items, index);
    using E = typename L::value_type;
    return Any(static_cast<E>(items[static_cast<size_t>(index)]));
}

template <typename L>
void ListSet(void* list, int32_t index, const Any& item) {
    L& items = *static_cast<L*>(list);
    CheckIndex(items, index);
    items[static_cast<size_t>(index)] = FromAny<typename L::value_type>(item);
}

template <typename L>
void ListAdd(void* list, const Any& item) {
    if constexpr (requires(L & l) { l.push_back(std::declval<typename L::value_type>()); }) {
        static_cast<L*>(list)->push_back(FromAny<typename L::value_type>(item));
    } else {
        (void)list;
        (void)item;
        ThrowFixedSize();
    }
}

template <typename L>
void ListClear(void* list) {
    if constexpr (requires(L & l) { l.clear(); }) {
        static_cast<L*>(list)->clear();
    } else {
        (void)list;
        ThrowFixedSize();
    }
}

template <typename L>
void* ListAddress(void* list, int32_t index) {
    L& items = *static_cast<L*>(list);
    CheckIndex(items, index);
    return &items[static_cast<size_t>(index)];
}

template <typename L>
constexpr ListOps MakeListOps(bool fixedSize) {
    ListOps ops{fixedSize, &ListCount<L>, &ListGet<L>, &ListSet<L>, &ListAdd<L>, &ListClear<L>, nullptr};
    if constexpr (!std::is_same_v<L, std::vector<bool>>) {
        ops.address = &ListAddress<L>;
    }
    return ops;
}

template <typename L>
inline constexpr ListOps kListOps = MakeListOps<L>(!requires(L & l) { l.clear(); });

template <typename D>
int32_t DictionaryCount(const void* dictionary) {
    return static_cast<const D*>(dictionary)->Count();
}

template <typename D>
void DictionaryForEach(const void* dictionary, void* context,
                       void (*visit)(void* context, const Any& key, const Any& value)) {
    for (const auto& [key, value] : *static_cast<const D*>(dictionary)) visit(context, Any(key), Any(value));
}

template <typename D>
void DictionarySet(void* dictionary, const Any& key, const Any& value) {
    static_cast<D*>(dictionary)->Set(FromAny<typename D::key_type>(key), FromAny<typename D::mapped_type>(value));
}

template <typename D>
void DictionaryClear(void* dictionary) {
    static_cast<D*>(dictionary)->Clear();
}

template <typename D>
inline constexpr DictionaryOps kDictionaryOps{&DictionaryCount<D>, &DictionaryForEach<D>, &DictionarySet<D>,
                                              &DictionaryClear<D>};

}  // namespace Detail

}  // namespace Engine::Reflect
