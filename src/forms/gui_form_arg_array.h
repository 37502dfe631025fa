#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/components/changeable.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "forms/i_value_table.h"

namespace Corvel::Forms {

struct GUIFormArg {
    std::string key;
    Engine::Any value;
};

// The stored form of a callback argument: one callable type per number of untyped
// arguments, held by shared pointer, so that a reader can call a value by its count.
using GUIFormArgCallback0 = std::function<void()>;
using GUIFormArgCallback1 = std::function<void(const Engine::Any&)>;
using GUIFormArgCallback2 = std::function<void(const Engine::Any&, const Engine::Any&)>;
using GUIFormArgCallback3 = std::function<void(const Engine::Any&, const Engine::Any&, const Engine::Any&)>;
using GUIFormArgCallback4 =
    std::function<void(const Engine::Any&, const Engine::Any&, const Engine::Any&, const Engine::Any&)>;

namespace Detail {

template <size_t N>
struct GUIFormArgCallbackOf;
template <>
struct GUIFormArgCallbackOf<0> {
    using type = GUIFormArgCallback0;
};
template <>
struct GUIFormArgCallbackOf<1> {
    using type = GUIFormArgCallback1;
};
template <>
struct GUIFormArgCallbackOf<2> {
    using type = GUIFormArgCallback2;
};
template <>
struct GUIFormArgCallbackOf<3> {
    using type = GUIFormArgCallback3;
};
template <>
struct GUIFormArgCallbackOf<4> {
    using type = GUIFormArgCallback4;
};

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Engine::Ref<T>> : std::true_type {};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

}  // namespace Detail

class GUIFormArgUtils {
public:
    GUIFormArgUtils() = delete;
    // Ordinal, ignoring case.
    static bool IsSameKey(std::string_view key, std::string_view other);

    // An untyped callback argument as T. None passes as none for the types that can hold
    // none (handles, shared pointers, raw pointers, Any); for any other type, and for a
    // value of another type, InvalidCastException.
    template <typename T>
    static T CastArgument(const Engine::Any& value) {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, Engine::Any>) {
            return value;
        } else if constexpr (std::is_pointer_v<U>) {
            if (value.IsNull()) return nullptr;
            return value.As<Engine::Ref<std::remove_pointer_t<U>>>().get();
        } else if constexpr (Detail::IsRef<U>::value || Detail::IsSharedPtr<U>::value) {
            if (value.IsNull()) return U{};
            return value.As<U>();
        } else {
            if (value.IsNull()) {
                throw Engine::InvalidCastException("A none argument cannot be cast to a value type");
            }
            return value.As<U>();
        }
    }
};

// The named arguments of one open request, in the order added. The caller, the layer's
// record and the views share one array (held by shared pointer), so later additions are
// seen by views that read them later. A key may repeat; look-ups see the first entry.
class GUIFormArgArray : public virtual IValueTable {
public:
    std::vector<GUIFormArg> args;

    // Appends; an earlier entry of the same key is kept. Returns the array for chaining.
    GUIFormArgArray& Add(std::string key, Engine::Any value);
    // A callback of the typed arguments T... (none to four), stored as the callable of as
    // many untyped arguments (GUIFormArgCallbackN) that casts each one to its type at the
    // call (GUIFormArgUtils::CastArgument).
    template <typename... T, typename F>
    requires(sizeof...(T) <= 4 && std::is_invocable_v<std::decay_t<F>&, T...> &&
             !std::is_same_v<std::decay_t<F>, Engine::Any>) GUIFormArgArray& Add(std::string key, F&& callback) {
        using Stored = typename Detail::GUIFormArgCallbackOf<sizeof...(T)>::type;
        auto stored = std::make_shared<Stored>(
            [typed = std::decay_t<F>(std::forward<F>(callback))](const auto&... values) mutable {
                typed(GUIFormArgUtils::CastArgument<T>(values)...);
            });
        return Add(std::move(key), Engine::Any(std::move(stored)));
    }
    bool Has(std::string_view key) const;
    // The first entry's value; false and none without one.
    bool GetValue(std::string_view key, Engine::Any& value) const override;
    Engine::Any Get(std::string_view key) const;

    Engine::Event<>& changed() override { return changed_; }
    // Raises `changed` when it has handlers; adding entries does not.
    void MarkAsChanged() override;

private:
    Engine::Event<> changed_;
};

using GUIFormArgArrayPtr = std::shared_ptr<GUIFormArgArray>;

}  // namespace Corvel::Forms
