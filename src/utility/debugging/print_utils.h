#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/format.h"
#include "engine/lang/shared_object.h"
#include "engine/lang/type_id.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Debugging {

namespace Detail {

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Engine::Ref<T>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The text of a value as a log writes it; none for a missing value (an empty pointer,
// handle, optional or Any, or a destroyed engine object).
template <typename V>
std::optional<std::string> TextOf(const V& value) {
    if constexpr (std::is_same_v<V, Engine::Any>) {
        if (value.IsNull()) return std::nullopt;
        return value.ToString();
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    } else if constexpr (IsOptional<V>::value) {
        if (!value.has_value()) return std::nullopt;
        return TextOf(*value);
    } else if constexpr (IsSharedPtr<V>::value || std::is_pointer_v<V>) {
        if (value == nullptr) return std::nullopt;
        return TextOf(*value);
    } else if constexpr (IsRef<V>::value) {
        if (!value.IsAlive()) return std::nullopt;
        return value.object()->ToString();
    } else if constexpr (std::is_base_of_v<Engine::SharedObject, V>) {
        return value.ToString();
    } else if constexpr (std::is_constructible_v<Engine::FormatArg, const V&>) {
        return Engine::FormatArg(value).ToString({});
    } else {
        return std::string(Engine::TypeOf<V>()->name);
    }
}

template <typename V>
bool IsNone(const V& value) {
    if constexpr (std::is_same_v<V, Engine::Any>) {
        return value.IsNull();
    } else if constexpr (IsOptional<V>::value) {
        return !value.has_value();
    } else if constexpr (IsSharedPtr<V>::value || std::is_pointer_v<V>) {
        return value == nullptr;
    } else if constexpr (IsRef<V>::value) {
        return !value.IsAlive();
    } else {
        (void)value;
        return false;
    }
}

// The sequences a list print takes: a list (copied, since the text is built later), a
// shared list or a lazy sequence (shared; an empty pointer or a missing sequence is none).
template <typename L>
struct SequenceTraits {
    static constexpr bool kIs = false;
};
template <typename T, typename A>
struct SequenceTraits<std::vector<T, A>> {
    static constexpr bool kIs = true;
    using Item = T;
    using Held = std::shared_ptr<const std::vector<T, A>>;
    static Held Hold(std::vector<T, A> list) { return std::make_shared<const std::vector<T, A>>(std::move(list)); }
};
template <typename T, typename A>
struct SequenceTraits<std::shared_ptr<std::vector<T, A>>> {
    static constexpr bool kIs = true;
    using Item = T;
    using Held = std::shared_ptr<const std::vector<T, A>>;
    static Held Hold(std::shared_ptr<std::vector<T, A>> list) { return list; }
};
template <typename T, typename A>
struct SequenceTraits<std::shared_ptr<const std::vector<T, A>>> {
    static constexpr bool kIs = true;
    using Item = T;
    using Held = std::shared_ptr<const std::vector<T, A>>;
    static Held Hold(std::shared_ptr<const std::vector<T, A>> list) { return list; }
};
template <typename T>
struct SequenceTraits<Engine::Enumerable<T>> {
    static constexpr bool kIs = true;
    using Item = T;
    using Held = Engine::Enumerable<T>;
    static Held Hold(Engine::Enumerable<T> list) { return list; }
};

template <typename L>
concept Sequence = SequenceTraits<std::remove_cvref_t<L>>::kIs;
template <typename L>
using ItemOf = typename SequenceTraits<std::remove_cvref_t<L>>::Item;

template <typename T>
bool IsMissing(const std::shared_ptr<const T>& list) {
    return list == nullptr;
}
template <typename T>
bool IsMissing(const Engine::Enumerable<T>& list) {
    return list.IsNull();
}
template <typename T>
const T& Items(const std::shared_ptr<const T>& list) {
    return *list;
}
template <typename T>
const Engine::Enumerable<T>& Items(const Engine::Enumerable<T>& list) {
    return list;
}

struct Identity {
    template <typename T>
    const T& operator()(const T& item) const {
        return item;
    }
};

}  // namespace Detail

// Log texts that are built only when a log really writes them, list joins, and a
// pretty printer for object graphs.
class PrintUtils {
public:
    PrintUtils() = delete;

    static constexpr std::string_view Quotes = "\"";

    // A log text built the first time it is asked for, then kept: pass it to the log in
    // place of the message (boxed in an Engine::Any, its text is its ToString), and a log
    // that is gated off costs only this small object.
    class PrintQuery final : public Engine::SharedObject {
    public:
        explicit PrintQuery(std::function<std::string()> print) : print(std::move(print)) {}
        // The builder's text as it stands when the query is first asked.
        explicit PrintQuery(std::shared_ptr<const std::string> builder);

        // Runs the print function on the first call only; a function that throws leaves
        // the query unbuilt, to be tried again.
        std::string ToString() const override;

    private:
        std::function<std::string()> print;
        mutable std::string _text;
        mutable bool _hasText = false;
    };

    // "[", the items' texts with `separator` between them, "]"; "[list is null]" for a
    // missing list, " element is null " for a missing item, " print is null " when the
    // print function gives none. The default separator is a semicolon and a tab.
    template <Detail::Sequence L>
    static std::shared_ptr<PrintQuery> PrintAll(L list, std::string separator = ";\t") {
        return PrintAll(std::move(list), Detail::Identity{}, std::move(separator));
    }
    template <Detail::Sequence L, typename F>
    requires std::invocable < const F&, const Detail::ItemOf<L>
    & > static std::shared_ptr<PrintQuery> PrintAll(L list, F print, std::string separator = ";\t") {
        using Traits = Detail::SequenceTraits<std::remove_cvref_t<L>>;
        auto held = Traits::Hold(std::move(list));
        return std::make_shared<PrintQuery>(
            [held = std::move(held), print = std::move(print), separator = std::move(separator)] {
                return PrintAllInternal(held, print, separator);
            });
    }
    // The text of PrintAll, built now. `list` is what SequenceTraits holds.
    template <typename H, typename F>
    static std::string PrintAllInternal(const H& list, const F& print, std::string_view separator);

    // The object graph as a JSON-like text, built on first use: records print their
    // type and the fields that are stored or public (never one marked do-not-log);
    // an object met again prints as its position among those already printed.
    static std::shared_ptr<PrintQuery> PrettyPrint(const Engine::Any& obj);
    // Appends the text of `obj` to `sb`; `used` holds the objects printed so far (null
    // entries for values, which are never met again), `stackIndex` the nesting levels
    // left: at 0 nothing is printed.
    static void PrettyPrint(const Engine::Any& obj, std::vector<const void*>& used, std::string& sb,
                            int32_t stackIndex);
    // `name` in double quotes; nothing inside is escaped.
    static void AddString(std::string& sb, std::string_view name);
    static void AddList(std::string& sb, const Engine::Any& list, std::vector<const void*>& used, int32_t stackIndex);
    static void AddObject(std::string& sb, const Engine::Any& obj, std::vector<const void*>& used, int32_t stackIndex);

    static void DescribeType(Engine::Reflect::Module& module);
};

template <typename H, typename F>
std::string PrintUtils::PrintAllInternal(const H& list, const F& print, std::string_view separator) {
    if (Detail::IsMissing(list)) return "[list is null]";
    std::string text = "[";
    bool first = true;
    for (const auto& item : Detail::Items(list)) {
        if (!first) text += separator;
        first = false;
        if (Detail::IsNone(item)) {
            text += " element is null ";
            continue;
        }
        const auto printed = Detail::TextOf(print(item));
        text += printed ? *printed : std::string(" print is null ");
    }
    text += "]";
    return text;
}

}  // namespace Corvel::Debugging
