#pragma once

#include <string>

#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "engine/lang/any.h"

namespace CoreTests {

// A JSON value as text that shows each value's kind, so that tables can tell the
// integer 12 from the double 12: i12 (u12 for uint64), d12, s"x", true, null, {key:value,...}, [a,b].
inline std::string Describe(const Engine::Any& value) {
    using Engine::AnyKind;
    if (value.IsNull()) return "null";
    if (const auto* object = Corvel::Json::AsJsonObject(value)) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : *object) {
            if (!first) out += ",";
            first = false;
            out += key + ":" + Describe(item);
        }
        return out + "}";
    }
    Corvel::Json::JsonListView list;
    if (Corvel::Json::JsonListView::TryFrom(value, list)) {
        std::string out = "[";
        for (int32_t i = 0; i < list.Count(); ++i) {
            if (i > 0) out += ",";
            out += Describe(list.Get(i));
        }
        return out + "]";
    }
    switch (value.Kind()) {
        case AnyKind::Bool:
            return value.As<bool>() ? "true" : "false";
        case AnyKind::Int64:
            return "i" + value.ToString();
        case AnyKind::UInt64:
            return "u" + value.ToString();
        case AnyKind::Double:
            return "d" + value.ToString();
        case AnyKind::String:
            return "s\"" + value.As<std::string>() + "\"";
        default:
            return "?" + value.ToString();
    }
}

}  // namespace CoreTests
