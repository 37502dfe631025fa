#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/lang/equality.h"
#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"
#include "engine/lang/type_id.h"

namespace Engine {

// What an Any holds, for code that switches over the kinds (writers, the registry).
enum class AnyKind : uint8_t {
    Null,
    Bool,
    Char,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    String,
    Enum,
    Value,    // any other copyable value type (math types, DateTime, Guid, records)
    Object,   // std::shared_ptr to a SharedObject; casts to any base are checked downcasts
    Pointer,  // std::shared_ptr to another class type; casts to the exact type only
    Handle,   // an engine-object handle, see AnyHandleTraits
};

// How an engine-object handle family (the scene runtime's Ref<T>) boxes into an Any.
// Every handle of the family is stored as one root handle type, so the Any can hand it
// back as any handle type whose checked downcast succeeds. A family opts in by
// specialising this template, for the root and for every handle type, with:
//     static constexpr bool kEnabled = true;
//     using Root = ...;                                  // copyable, at most 16 bytes
//     static bool IsEmpty(const H&);                     // an empty handle boxes as null
//     static Root ToRoot(const H&);
//     static bool TryFromRoot(const Root&, H& out);      // false when the object is no H
// and, on the root's specialisation only:
//     static bool Equals(const Root&, const Root&);
//     static int32_t GetHashCode(const Root&);
//     static std::string ToString(const Root&);
//     static const TypeIdentity* TypeOf(const Root&);    // the object's dynamic type
template <typename H>
struct AnyHandleTraits {
    static constexpr bool kEnabled = false;
};

class Any;

// Memory that holds boxes not allocated one by one (a JSON parse's arena): the last
// release of such a box destroys it in place and calls ReleaseBox, which may free the
// memory from any thread.
class AnyBoxArena {
public:
    virtual void ReleaseBox() noexcept = 0;

protected:
    ~AnyBoxArena() = default;
};

namespace Detail {

struct alignas(8) AnyStorage {
    unsigned char bytes[16];
};

// Writes a scalar and zeroes the rest of the storage in one 16-byte write, the width the
// storage is copied at: the copy of a value just boxed then reads it straight from that
// write (a read wider than the writes it spans stalls the processor for many cycles).
template <typename N>
void WriteWholeStorage(AnyStorage& storage, N value) {
    static_assert(sizeof(N) <= 8 && std::is_trivially_copyable_v<N>);
    using Words [[gnu::vector_size(16)]] = uint64_t;
    uint64_t word = 0;
    std::memcpy(&word, &value, sizeof(N));
    Words whole = {word, 0};
#if defined(__x86_64__)
    asm("" : "+x"(whole));  // keeps a constant from being split into two 8-byte writes
#endif
    std::memcpy(storage.bytes, &whole, sizeof(whole));
}

struct AnyOps {
    AnyKind kind;
    bool inlineValue;  // no box on the heap
    const TypeIdentity* (*staticType)();
    const TypeIdentity* (*dynamicType)(const AnyStorage&);  // objects and handles only
    void (*copy)(const AnyStorage& from, AnyStorage& to);   // null: a bytewise copy will do
    void (*relocate)(AnyStorage& from, AnyStorage& to);     // null: bytewise; `from` is dead after
    void (*destroy)(AnyStorage&);                           // null: nothing to release
    bool (*equals)(const AnyStorage&, const AnyStorage&);   // both sides hold this ops' type
    int32_t (*hash)(const AnyStorage&);
    std::string (*toString)(const AnyStorage&, std::string_view format);
};

template <typename T>
T& Slot(AnyStorage& s) {
    return *std::launder(reinterpret_cast<T*>(s.bytes));
}
template <typename T>
const T& Slot(const AnyStorage& s) {
    return *std::launder(reinterpret_cast<const T*>(s.bytes));
}

// The shared immutable box of strings and of values too big or too complex to sit inline.
template <typename T>
struct AnyBox {
    std::atomic<int32_t> refs{1};
    AnyBoxArena* arena = nullptr;  // null: the box was allocated on its own
    T value;
    template <typename... A>
    explicit AnyBox(A&&... args) : value(std::forward<A>(args)...) {}
};

template <typename T>
void BoxCopy(const AnyStorage& from, AnyStorage& to) {
    AnyBox<T>* box = Slot<AnyBox<T>*>(from);
    box->refs.fetch_add(1, std::memory_order_relaxed);
    ::new (to.bytes) AnyBox<T>*(box);
}
template <typename T>
void BoxDestroy(AnyStorage& s) {
    AnyBox<T>* box = Slot<AnyBox<T>*>(s);
    // The only holder needs no atomic decrement: no other thread can copy a box it
    // holds no reference to.
    if (box->refs.load(std::memory_order_acquire) != 1 && box->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    if (AnyBoxArena* arena = box->arena) {
        box->~AnyBox<T>();
        arena->ReleaseBox();
    } else {
        delete box;
    }
}
template <typename T>
const T& BoxValue(const AnyStorage& s) {
    return Slot<AnyBox<T>*>(s)->value;
}

template <typename T>
void InlineCopy(const AnyStorage& from, AnyStorage& to) {
    ::new (to.bytes) T(Slot<T>(from));
}
template <typename T>
void InlineRelocate(AnyStorage& from, AnyStorage& to) {
    ::new (to.bytes) T(std::move(Slot<T>(from)));
    Slot<T>(from).~T();
}
template <typename T>
void InlineDestroy(AnyStorage& s) {
    Slot<T>(s).~T();
}

template <typename T>
concept HasFormatToString = requires(const T& v, std::string_view f) {
    { v.ToString(f) } -> std::convertible_to<std::string>;
};
template <typename T>
concept HasPlainToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};

template <typename T>
std::string ValueText(const T& value, std::string_view format) {
    if constexpr (HasFormatToString<T>) {
        return value.ToString(format);
    } else if constexpr (HasPlainToString<T>) {
        return value.ToString();
    } else {
        return std::string(TypeOf<T>()->name);
    }
}

std::string ScalarText(bool value, std::string_view format);
std::string ScalarText(char16_t value, std::string_view format);
std::string ScalarText(int8_t value, std::string_view format);
std::string ScalarText(uint8_t value, std::string_view format);
std::string ScalarText(int16_t value, std::string_view format);
std::string ScalarText(uint16_t value, std::string_view format);
std::string ScalarText(int32_t value, std::string_view format);
std::string ScalarText(uint32_t value, std::string_view format);
std::string ScalarText(int64_t value, std::string_view format);
std::string ScalarText(uint64_t value, std::string_view format);
std::string ScalarText(float value, std::string_view format);
std::string ScalarText(double value, std::string_view format);
// Asks the registry's enum names (see Any::SetEnumTextSource); false when none answers.
bool EnumTextFromSource(const TypeIdentity& type, int64_t value, std::string_view format, std::string& out);

// How a C++ type is boxed.
enum class AnyCategory { Self, Null, Scalar, String, Enum, Optional, Object, Pointer, Handle, Value, Unsupported };

template <typename T>
constexpr AnyCategory CategoryOf() {
    if constexpr (std::is_same_v<T, Any>) {
        return AnyCategory::Self;
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return AnyCategory::Null;
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
                         std::is_same_v<T, char32_t> || std::is_same_v<T, long double>) {
        // A char is UTF-16 here (char16_t); bytes are uint8_t. Refusing these catches slips.
        return AnyCategory::Unsupported;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return AnyCategory::Scalar;
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                         std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return AnyCategory::String;
    } else if constexpr (std::is_enum_v<T>) {
        return AnyCategory::Enum;
    } else if constexpr (OptionalTraits<T>::kIs) {
        return AnyCategory::Optional;
    } else if constexpr (SharedPtrTraits<T>::kIs) {
        using U = std::remove_const_t<typename SharedPtrTraits<T>::Element>;
        if constexpr (!std::is_class_v<U>) {
            return AnyCategory::Unsupported;
        } else if constexpr (std::is_base_of_v<SharedObject, U>) {
            return AnyCategory::Object;
        } else {
            return AnyCategory::Pointer;
        }
    } else if constexpr (AnyHandleTraits<T>::kEnabled) {
        return AnyCategory::Handle;
    } else if constexpr (std::is_pointer_v<T> || std::is_array_v<T> || std::is_function_v<T> ||
                         !std::is_copy_constructible_v<T> || std::is_abstract_v<T>) {
        return AnyCategory::Unsupported;
    } else {
        return AnyCategory::Value;
    }
}

template <typename T>
constexpr AnyKind ScalarKind() {
    if constexpr (std::is_same_v<T, bool>) return AnyKind::Bool;
    if constexpr (std::is_same_v<T, char16_t>) return AnyKind::Char;
    if constexpr (std::is_same_v<T, int8_t>) return AnyKind::Int8;
    if constexpr (std::is_same_v<T, uint8_t>) return AnyKind::UInt8;
    if constexpr (std::is_same_v<T, int16_t>) return AnyKind::Int16;
    if constexpr (std::is_same_v<T, uint16_t>) return AnyKind::UInt16;
    if constexpr (std::is_same_v<T, int32_t>) return AnyKind::Int32;
    if constexpr (std::is_same_v<T, uint32_t>) return AnyKind::UInt32;
    if constexpr (std::is_same_v<T, int64_t>) return AnyKind::Int64;
    if constexpr (std::is_same_v<T, uint64_t>) return AnyKind::UInt64;
    if constexpr (std::is_same_v<T, float>) return AnyKind::Float;
    if constexpr (std::is_same_v<T, double>) return AnyKind::Double;
}

// Scalars and enums sit inline as themselves, so an enum and its underlying integer
// share a layout and each can be read as the other.
template <typename T>
inline constexpr AnyOps kScalarOps = {
    ScalarKind<T>(),
    true,
    &TypeOf<T>,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](const AnyStorage& a, const AnyStorage& b) { return Engine::Equals(Slot<T>(a), Slot<T>(b)); },
    [](const AnyStorage& a) { return Engine::GetHashCode(Slot<T>(a)); },
    [](const AnyStorage& a, std::string_view format) { return ScalarText(Slot<T>(a), format); },
};

template <typename E>
inline constexpr AnyOps kEnumOps = {
    AnyKind::Enum,
    true,
    &TypeOf<E>,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](const AnyStorage& a, const AnyStorage& b) { return Slot<E>(a) == Slot<E>(b); },
    [](const AnyStorage& a) { return Engine::GetHashCode(Slot<E>(a)); },
    [](const AnyStorage& a, std::string_view format) {
        const auto number = static_cast<FixedWidthT<std::underlying_type_t<E>>>(Slot<E>(a));
        std::string text;
        if (EnumTextFromSource(*TypeOf<E>(), static_cast<int64_t>(number), format, text)) return text;
        return ScalarText(number, format);
    },
};

// A text whose bytes follow this header in memory an AnyBoxArena owns (a JSON parse's
// arena), so that reading one costs no allocation of its own. A caller that asks for a
// std::string (GetIf<std::string>) gets one made on its first request and kept beside
// the bytes until the last holder lets go.
struct AnyArenaText {
    std::atomic<int32_t> refs{1};
    uint32_t size = 0;
    AnyBoxArena* arena = nullptr;
    std::atomic<const std::string*> asString{nullptr};

    const char* Bytes() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view View() const { return {Bytes(), size}; }
};

inline std::string_view ArenaTextView(const AnyStorage& s) { return Slot<AnyArenaText*>(s)->View(); }
void ArenaTextCopy(const AnyStorage& from, AnyStorage& to);
void ArenaTextDestroy(AnyStorage& s);
const std::string& ArenaTextString(const AnyStorage& s);

inline constexpr AnyOps kArenaTextOps = {
    AnyKind::String,
    false,
    &TypeOf<std::string>,
    nullptr,
    &ArenaTextCopy,
    nullptr,
    &ArenaTextDestroy,
    [](const AnyStorage& a, const AnyStorage& b) { return ArenaTextView(a) == ArenaTextView(b); },
    [](const AnyStorage& a) { return StringHash(ArenaTextView(a)); },
    [](const AnyStorage& a, std::string_view) { return std::string(ArenaTextView(a)); },
};

inline constexpr AnyOps kStringOps = {
    AnyKind::String,
    false,
    &TypeOf<std::string>,
    nullptr,
    &BoxCopy<std::string>,
    nullptr,
    &BoxDestroy<std::string>,
    [](const AnyStorage& a, const AnyStorage& b) { return BoxValue<std::string>(a) == BoxValue<std::string>(b); },
    [](const AnyStorage& a) { return StringHash(BoxValue<std::string>(a)); },
    [](const AnyStorage& a, std::string_view) { return BoxValue<std::string>(a); },
};

template <typename T>
inline constexpr bool kValueInline = std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(AnyStorage) &&
                                     alignof(T) <= alignof(AnyStorage);

template <typename T>
const T& ValueRef(const AnyStorage& s) {
    if constexpr (kValueInline<T>) {
        return Slot<T>(s);
    } else {
        return BoxValue<T>(s);
    }
}

// Field-wise equality of a registered record (see Any::SetRecordEqualitySource) into
// `equal`; false when the type has no registered fields.
bool RecordEqualsFromSource(const TypeIdentity& type, const void* a, const void* b, bool& equal);
[[noreturn]] void ThrowNoEquality(const TypeIdentity& type);

// Equality of values without an equality of their own: by their bytes only when equal
// values have equal bytes (no padding, no floats: std::has_unique_object_representations);
// containers item by item; other records field by field through the registry. A small
// record the registry does not know is refused (its padding bytes would make equal
// records unequal); a larger one held in a shared box compares by that box, as copies
// of one Any do. Without a hash of their own such values hash by their type name, which
// keeps equal values on equal hashes whichever way they compare.
template <typename T>
bool ItemsEqual(const T& a, const T& b) {
    if constexpr (IsEquatable<T>()) {
        return Engine::Equals(a, b);
    } else if constexpr (std::has_unique_object_representations_v<T>) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    } else if constexpr (requires {
                             typename T::value_type;
                             a.size();
                             a.begin();
                             a.end();
                         }) {
        if (a.size() != b.size()) return false;
        auto other = b.begin();
        for (const auto& item : a) {
            if (!ItemsEqual(item, *other)) return false;
            ++other;
        }
        return true;
    } else {
        bool equal = false;
        if (RecordEqualsFromSource(*TypeOf<T>(), &a, &b, equal)) return equal;
        if constexpr (kValueInline<T>) {
            ThrowNoEquality(*TypeOf<T>());
        } else {
            return &a == &b;
        }
    }
}

template <typename T>
bool ValueEquals(const AnyStorage& a, const AnyStorage& b) {
    return ItemsEqual(ValueRef<T>(a), ValueRef<T>(b));
}
template <typename T>
int32_t ValueHash(const AnyStorage& a) {
    if constexpr (IsHashable<T>()) {
        return Engine::GetHashCode(ValueRef<T>(a));
    } else {
        return Hashing::String(TypeOf<T>()->name);
    }
}

template <typename T>
inline constexpr AnyOps kValueOps = {
    AnyKind::Value,
    kValueInline<T>,
    &TypeOf<T>,
    nullptr,
    kValueInline<T> ? nullptr : &BoxCopy<T>,
    nullptr,
    kValueInline<T> ? nullptr : &BoxDestroy<T>,
    &ValueEquals<T>,
    &ValueHash<T>,
    [](const AnyStorage& a, std::string_view format) { return ValueText(ValueRef<T>(a), format); },
};

using ObjectRoot = std::shared_ptr<SharedObject>;

template <typename T>
const TypeIdentity* ObjectDynamicType(const AnyStorage& s) {
    const SharedObject& object = *Slot<ObjectRoot>(s);
    const std::type_info& info = typeid(object);
    if (info == typeid(T)) return TypeOf<T>();
    const TypeIdentity* found = TypeIdentity::Find(info);
    return found ? found : TypeOf<T>();
}

// One ops object per static type the object was boxed as, for the fallback of Type();
// equality between objects does not depend on it.
template <typename T>
inline constexpr AnyOps kObjectOps = {
    AnyKind::Object,
    true,
    &TypeOf<T>,
    &ObjectDynamicType<T>,
    &InlineCopy<ObjectRoot>,
    &InlineRelocate<ObjectRoot>,
    &InlineDestroy<ObjectRoot>,
    [](const AnyStorage& a, const AnyStorage& b) { return Engine::Equals(Slot<ObjectRoot>(a), Slot<ObjectRoot>(b)); },
    [](const AnyStorage& a) { return Slot<ObjectRoot>(a)->GetHashCode(); },
    [](const AnyStorage& a, std::string_view) { return Slot<ObjectRoot>(a)->ToString(); },
};

template <typename U>
inline constexpr AnyOps kPointerOps = {
    AnyKind::Pointer,
    true,
    &TypeOf<U>,
    nullptr,
    &InlineCopy<std::shared_ptr<U>>,
    &InlineRelocate<std::shared_ptr<U>>,
    &InlineDestroy<std::shared_ptr<U>>,
    [](const AnyStorage& a, const AnyStorage& b) {
        return Engine::Equals(Slot<std::shared_ptr<U>>(a), Slot<std::shared_ptr<U>>(b));
    },
    [](const AnyStorage& a) { return Engine::GetHashCode(Slot<std::shared_ptr<U>>(a)); },
    [](const AnyStorage& a, std::string_view format) { return ValueText(*Slot<std::shared_ptr<U>>(a), format); },
};

template <typename Root>
inline constexpr AnyOps kHandleOps = {
    AnyKind::Handle,
    true,
    &TypeOf<Root>,
    [](const AnyStorage& a) {
        const TypeIdentity* type = AnyHandleTraits<Root>::TypeOf(Slot<Root>(a));
        return type ? type : Engine::TypeOf<Root>();
    },
    &InlineCopy<Root>,
    &InlineRelocate<Root>,
    &InlineDestroy<Root>,
    [](const AnyStorage& a, const AnyStorage& b) {
        return AnyHandleTraits<Root>::Equals(Slot<Root>(a), Slot<Root>(b));
    },
    [](const AnyStorage& a) { return AnyHandleTraits<Root>::GetHashCode(Slot<Root>(a)); },
    [](const AnyStorage& a, std::string_view) { return AnyHandleTraits<Root>::ToString(Slot<Root>(a)); },
};

}  // namespace Detail

// A boxed value that knows its type: the system's untyped value. Null, bool, char16_t,
// integers of every width, float, double, strings, enums, other value types, shared
// class objects and engine-object handles.
//
// Storage: 16 bytes inline plus a pointer to the held type's operations. Scalars,
// enums, object references and trivially copyable values up to 16 bytes live inline and
// never allocate; strings and other values go into a shared immutable box, so copying
// an Any never copies them. A string may instead sit with its bytes in memory an
// AnyBoxArena owns (StringInArena), which lets a reader put many texts in one block.
//
// Casting follows the boxed runtime the game was written for: a value casts only to its
// own type (a boxed int is no int64), except that an enum and its underlying integer
// cast into each other; an object casts to any of its bases (checked), a plain shared
// class object only to its own type. Equality needs the same type: boxed int 1 differs
// from boxed int64 1.
class Any {
public:
    using EnumTextSource = bool (*)(const TypeIdentity& type, int64_t value, std::string_view format, std::string& out);
    // Compares two values of `type` field by field into `equal`; false when the type
    // has no registered fields to compare.
    using RecordEqualitySource = bool (*)(const TypeIdentity& type, const void* a, const void* b, bool& equal);

    Any() noexcept = default;
    Any(std::nullptr_t) noexcept {}
    Any(const Any& other) : ops_(other.ops_) {
        if (ops_ && ops_->copy) {
            ops_->copy(other.storage_, storage_);
        } else {
            storage_ = other.storage_;
        }
    }
    Any(Any&& other) noexcept : ops_(other.ops_) {
        if (ops_ && ops_->relocate) {
            ops_->relocate(other.storage_, storage_);
        } else {
            storage_ = other.storage_;
        }
        other.ops_ = nullptr;
    }
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, Any> &&
             Detail::CategoryOf<std::decay_t<T>>() != Detail::AnyCategory::Unsupported)
        Any(T&& value) {  // NOLINT: implicit on purpose, as boxing is
        Emplace<std::decay_t<T>>(std::forward<T>(value));
    }
    ~Any() { Reset(); }

    Any& operator=(const Any& other) {
        if (this != &other) {
            Any copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Any& operator=(Any&& other) noexcept {
        if (this != &other) {
            Reset();
            ops_ = other.ops_;
            if (ops_ && ops_->relocate) {
                ops_->relocate(other.storage_, storage_);
            } else {
                storage_ = other.storage_;
            }
            other.ops_ = nullptr;
        }
        return *this;
    }

    template <typename T>
    static Any From(T value) {
        return Any(std::move(value));
    }

    // A string whose bytes are copied into `memory` (ArenaTextBytes(text.size()) bytes
    // aligned to kArenaTextAlign) that `arena` owns: the text's last release calls
    // arena.ReleaseBox() instead of freeing anything. It reads, compares and hashes as
    // any other string; TextView reads it without a copy. Texts up to 4 GB.
    static constexpr size_t kArenaTextAlign = alignof(Detail::AnyArenaText);
    static constexpr size_t ArenaTextBytes(size_t length) { return sizeof(Detail::AnyArenaText) + length; }
    static Any StringInArena(std::string_view text, void* memory, AnyBoxArena& arena) {
        Any any;
        auto* box = ::new (memory) Detail::AnyArenaText();
        box->size = static_cast<uint32_t>(text.size());
        box->arena = &arena;
        if (!text.empty())
            std::memcpy(static_cast<unsigned char*>(memory) + sizeof(Detail::AnyArenaText), text.data(), text.size());
        ::new (any.storage_.bytes) Detail::AnyArenaText*(box);
        any.ops_ = &Detail::kArenaTextOps;
        return any;
    }

    bool IsNull() const { return ops_ == nullptr; }
    // The text of a string, without a copy and wherever its bytes live; none for other
    // kinds. Valid while this Any is unchanged.
    std::optional<std::string_view> TextView() const {
        if (ops_ == &Detail::kStringOps) return std::string_view(Detail::BoxValue<std::string>(storage_));
        if (ops_ == &Detail::kArenaTextOps) return Detail::ArenaTextView(storage_);
        return std::nullopt;
    }
    AnyKind Kind() const { return ops_ ? ops_->kind : AnyKind::Null; }
    // The held value's type; for objects and handles their dynamic type where known.
    // Null for null.
    const TypeIdentity* Type() const {
        if (!ops_) return nullptr;
        return ops_->dynamicType ? ops_->dynamicType(storage_) : ops_->staticType();
    }
    // True when nothing of the value lives on the heap (null, scalars, enums, object
    // references, small trivially copyable values).
    bool StoredInline() const { return !ops_ || ops_->inlineValue; }

    // True when As<T>() would succeed. Is<std::optional<T>> asks Is<T>.
    template <typename T>
    bool Is() const;
    // The value as T. A missing value casts to an empty shared_ptr, handle or optional,
    // and raises NullReferenceException for value types; a value of another type raises
    // InvalidCastException.
    template <typename T>
    T As() const;
    template <typename T>
    bool TryGet(T& out) const;
    // The held value itself, without a copy, when it is exactly a T (scalar, string, enum
    // or value type); null otherwise. Valid while this Any is unchanged.
    template <typename T>
    const T* GetIf() const;
    // The object a boxed std::shared_ptr<U> points to, without copying the shared_ptr:
    // for shared objects when it is a U (checked downcast), for other class types when U
    // is exactly their type; null otherwise. Valid while this Any is unchanged.
    template <typename U>
    U* GetIfShared() const;

    bool Equals(const Any& other) const;
    int32_t GetHashCode() const { return ops_ ? ops_->hash(storage_) : 0; }
    // Numbers in the invariant culture, bool "True"/"False", a string itself, an enum by
    // its name where the registry knows it (else its number), a value type through its
    // own ToString, else its type name; null gives "".
    std::string ToString(std::string_view format = {}) const {
        return ops_ ? ops_->toString(storage_, format) : std::string();
    }
    friend bool operator==(const Any& a, const Any& b) { return a.Equals(b); }

    void Reset() noexcept {
        if (ops_ && ops_->destroy) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    // Where enum names come from once the reflection registry is up; it writes the
    // text into `out` and answers true, or false to fall back to the number. Returns the
    // source it replaces, so a test can put it back.
    static EnumTextSource SetEnumTextSource(EnumTextSource source);
    // How values without an equality of their own whose bytes cannot be compared (padding,
    // floats) are compared once the registry is up. Returns the source it replaces.
    static RecordEqualitySource SetRecordEqualitySource(RecordEqualitySource source);

private:
    template <typename D, typename T>
    void Emplace(T&& value);
    template <typename T>
    std::optional<T> Get() const;
    const TypeIdentity* UnderlyingIntegerType() const {
        if (!ops_) return nullptr;
        if (ops_->kind == AnyKind::Enum) return ops_->staticType()->element;
        if (ops_->kind >= AnyKind::Int8 && ops_->kind <= AnyKind::UInt64) return ops_->staticType();
        return nullptr;
    }
    [[noreturn]] void ThrowCast(const TypeIdentity* target, bool reference) const;

    Detail::AnyStorage storage_{};
    const Detail::AnyOps* ops_ = nullptr;
};

template <typename D, typename T>
void Any::Emplace(T&& value) {
    using C = Detail::AnyCategory;
    constexpr C category = Detail::CategoryOf<D>();
    if constexpr (category == C::Null) {
        // stays null
    } else if constexpr (category == C::Scalar) {
        using N = Detail::FixedWidthT<D>;
        Detail::WriteWholeStorage(storage_, static_cast<N>(value));
        ops_ = &Detail::kScalarOps<N>;
    } else if constexpr (category == C::String) {
        if constexpr (std::is_pointer_v<std::remove_reference_t<T>>) {
            if (value == nullptr) return;
        }
        ::new (storage_.bytes) Detail::AnyBox<std::string>*(new Detail::AnyBox<std::string>(std::forward<T>(value)));
        ops_ = &Detail::kStringOps;
    } else if constexpr (category == C::Enum) {
        ::new (storage_.bytes) D(value);
        ops_ = &Detail::kEnumOps<D>;
    } else if constexpr (category == C::Optional) {
        if (value.has_value()) {
            using U = typename Detail::OptionalTraits<D>::Element;
            Emplace<U>(*std::forward<T>(value));
        }
    } else if constexpr (category == C::Object) {
        if (!value) return;
        using U = std::remove_const_t<typename Detail::SharedPtrTraits<D>::Element>;
        (void)TypeOf<U>();  // makes the static type findable as the dynamic type of objects held by base
        ::new (storage_.bytes) Detail::ObjectRoot(std::const_pointer_cast<U>(std::forward<T>(value)));
        ops_ = &Detail::kObjectOps<U>;
    } else if constexpr (category == C::Pointer) {
        if (!value) return;
        using U = std::remove_const_t<typename Detail::SharedPtrTraits<D>::Element>;
        ::new (storage_.bytes) std::shared_ptr<U>(std::const_pointer_cast<U>(std::forward<T>(value)));
        ops_ = &Detail::kPointerOps<U>;
    } else if constexpr (category == C::Handle) {
        using Traits = AnyHandleTraits<D>;
        using Root = typename Traits::Root;
        static_assert(sizeof(Root) <= sizeof(Detail::AnyStorage) && alignof(Root) <= alignof(Detail::AnyStorage),
                      "a handle's root must fit inline");
        if (Traits::IsEmpty(value)) return;
        ::new (storage_.bytes) Root(Traits::ToRoot(value));
        ops_ = &Detail::kHandleOps<Root>;
    } else if constexpr (category == C::Value) {
        if constexpr (Detail::kValueInline<D>) {
            ::new (storage_.bytes) D(std::forward<T>(value));
        } else {
            ::new (storage_.bytes) Detail::AnyBox<D>*(new Detail::AnyBox<D>(std::forward<T>(value)));
        }
        ops_ = &Detail::kValueOps<D>;
    } else {
        static_assert(category != C::Unsupported, "this type cannot be boxed in an Any");
    }
}

template <typename T>
std::optional<T> Any::Get() const {
    using C = Detail::AnyCategory;
    constexpr C category = Detail::CategoryOf<T>();
    if constexpr (category == C::Self) {
        return *this;
    } else if constexpr (category == C::Scalar) {
        using N = Detail::FixedWidthT<T>;
        if (ops_ == &Detail::kScalarOps<N>) return static_cast<T>(Detail::Slot<N>(storage_));
        if constexpr (std::is_integral_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char16_t>) {
            if (ops_ && ops_->kind == AnyKind::Enum && ops_->staticType()->element == TypeOf<N>()) {
                N number;
                std::memcpy(&number, storage_.bytes, sizeof(N));
                return static_cast<T>(number);
            }
        }
        return std::nullopt;
    } else if constexpr (category == C::String) {
        static_assert(std::is_same_v<T, std::string>, "read strings as std::string (or GetIf<std::string>)");
        if (ops_ == &Detail::kStringOps) return Detail::BoxValue<std::string>(storage_);
        if (ops_ == &Detail::kArenaTextOps) return std::string(Detail::ArenaTextView(storage_));
        return std::nullopt;
    } else if constexpr (category == C::Enum) {
        if (ops_ == &Detail::kEnumOps<T>) return Detail::Slot<T>(storage_);
        using N = Detail::FixedWidthT<std::underlying_type_t<T>>;
        if (ops_ && UnderlyingIntegerType() == TypeOf<N>()) {
            N number;
            std::memcpy(&number, storage_.bytes, sizeof(N));
            return static_cast<T>(number);
        }
        return std::nullopt;
    } else if constexpr (category == C::Optional) {
        using U = typename Detail::OptionalTraits<T>::Element;
        std::optional<T> result;
        if (!ops_) {
            result.emplace();
        } else if (auto inner = Get<U>()) {
            result.emplace(std::move(*inner));
        }
        return result;
    } else if constexpr (category == C::Object || category == C::Pointer) {
        using E = typename Detail::SharedPtrTraits<T>::Element;
        using U = std::remove_const_t<E>;
        if (!ops_) return std::nullopt;
        if (ops_->kind == AnyKind::Object) {
            if (auto cast = std::dynamic_pointer_cast<U>(Detail::Slot<Detail::ObjectRoot>(storage_))) return T(cast);
            return std::nullopt;
        }
        if (ops_ == &Detail::kPointerOps<U>) return T(Detail::Slot<std::shared_ptr<U>>(storage_));
        return std::nullopt;
    } else if constexpr (category == C::Handle) {
        using Traits = AnyHandleTraits<T>;
        using Root = typename Traits::Root;
        if (ops_ != &Detail::kHandleOps<Root>) return std::nullopt;
        T handle{};
        if (Traits::TryFromRoot(Detail::Slot<Root>(storage_), handle)) return handle;
        return std::nullopt;
    } else if constexpr (category == C::Value) {
        if (ops_ == &Detail::kValueOps<T>) return Detail::ValueRef<T>(storage_);
        return std::nullopt;
    } else {
        static_assert(category == C::Value, "an Any never holds this type");
    }
}

template <typename T>
bool Any::Is() const {
    using C = Detail::AnyCategory;
    constexpr C category = Detail::CategoryOf<T>();
    if constexpr (category == C::Self) {
        return ops_ != nullptr;
    } else if constexpr (category == C::Optional) {
        return Is<typename Detail::OptionalTraits<T>::Element>();
    } else if constexpr (category == C::String) {
        return ops_ == &Detail::kStringOps || ops_ == &Detail::kArenaTextOps;
    } else if constexpr (category == C::Value) {
        return ops_ == &Detail::kValueOps<T>;
    } else if constexpr (category == C::Object || category == C::Pointer) {
        using U = std::remove_const_t<typename Detail::SharedPtrTraits<T>::Element>;
        if (!ops_) return false;
        if (ops_->kind == AnyKind::Object) {
            return dynamic_cast<const U*>(Detail::Slot<Detail::ObjectRoot>(storage_).get()) != nullptr;
        }
        return ops_ == &Detail::kPointerOps<U>;
    } else {
        return Get<T>().has_value();
    }
}

template <typename T>
T Any::As() const {
    using C = Detail::AnyCategory;
    constexpr C category = Detail::CategoryOf<T>();
    if (auto value = Get<T>()) return std::move(*value);
    if constexpr (category == C::Object || category == C::Pointer) {
        if (!ops_) return T{};
        ThrowCast(TypeOf<typename Detail::SharedPtrTraits<T>::Element>(), true);
    } else if constexpr (category == C::Handle) {
        if (!ops_) return T{};
        ThrowCast(TypeOf<T>(), true);
    } else {
        if (!ops_) throw NullReferenceException();
        ThrowCast(TypeOf<T>(), false);
    }
}

template <typename T>
bool Any::TryGet(T& out) const {
    if (auto value = Get<T>()) {
        out = std::move(*value);
        return true;
    }
    return false;
}

template <typename T>
const T* Any::GetIf() const {
    using C = Detail::AnyCategory;
    constexpr C category = Detail::CategoryOf<T>();
    if constexpr (category == C::Scalar) {
        static_assert(std::is_same_v<T, Detail::FixedWidthT<T>>, "use the fixed-width integer type");
        return ops_ == &Detail::kScalarOps<T> ? &Detail::Slot<T>(storage_) : nullptr;
    } else if constexpr (category == C::String) {
        static_assert(std::is_same_v<T, std::string>);
        if (ops_ == &Detail::kStringOps) return &Detail::BoxValue<std::string>(storage_);
        // An arena text has no std::string until one is asked for; TextView needs none.
        if (ops_ == &Detail::kArenaTextOps) return &Detail::ArenaTextString(storage_);
        return nullptr;
    } else if constexpr (category == C::Enum) {
        return ops_ == &Detail::kEnumOps<T> ? &Detail::Slot<T>(storage_) : nullptr;
    } else if constexpr (category == C::Value) {
        return ops_ == &Detail::kValueOps<T> ? &Detail::ValueRef<T>(storage_) : nullptr;
    } else {
        static_assert(category == C::Value, "GetIf reads scalars, strings, enums and value types");
    }
}

template <typename U>
U* Any::GetIfShared() const {
    static_assert(std::is_class_v<U> && !std::is_const_v<U>, "name the class the shared_ptr points to");
    if (!ops_) return nullptr;
    if constexpr (std::is_base_of_v<SharedObject, U>) {
        if (ops_->kind != AnyKind::Object) return nullptr;
        return dynamic_cast<U*>(Detail::Slot<Detail::ObjectRoot>(storage_).get());
    } else {
        if (ops_ != &Detail::kPointerOps<U>) return nullptr;
        return Detail::Slot<std::shared_ptr<U>>(storage_).get();
    }
}

inline bool Any::Equals(const Any& other) const {
    if (!ops_ || !other.ops_) return ops_ == other.ops_;
    if (ops_->kind == AnyKind::Object && other.ops_->kind == AnyKind::Object) {
        return ops_->equals(storage_, other.storage_);
    }
    if (ops_ != other.ops_ && ops_->kind == AnyKind::String && other.ops_->kind == AnyKind::String) {
        return *TextView() == *other.TextView();  // one on the heap, one in an arena
    }
    return ops_ == other.ops_ && ops_->equals(storage_, other.storage_);
}

}  // namespace Engine
