#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_base_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "core/json/json_text.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"

namespace Corvel::Json {

// Deep copies and merges of JSON objects. Objects and lists are copied all the way
// down into new objects of the kind TJsonObject and new JsonLists (a fixed array too
// becomes a JsonList), and texts into new texts: a parsed text sits in its parse's arena
// and would keep the whole parse alive, so a copy holds nothing of the source's memory
// and dropping the source frees it. Numbers, flags and other values are shared (no
// parse makes them in an arena, and nothing changes them in place). A copy is JSON that
// is written and read back as text, so it takes the text's nesting limit: a structure
// nested deeper than kMaxDepth objects and lists (a cycle among them) raises
// DepthLimitException instead of running out of stack.
class JsonConvertUtils {
public:
    JsonConvertUtils() = delete;

    static constexpr int kMaxDepth = JsonText::kMaxDepth;

    template <typename TJsonObject = Hash>
    static Engine::Any CopyValue(const Engine::Any& value) {
        return CopyValueAt<TJsonObject>(value, 0);
    }

    template <typename TJsonObject = Hash>
    static std::shared_ptr<TJsonObject> CopyDict(JsonView src) {
        JsonBaseUtils::CheckJsonObject(src);
        return CopyDictAt<TJsonObject>(*src, 0);
    }

    // A new JsonList with a deep copy of each item of any list kind; null when `src`
    // holds no list.
    template <typename TJsonObject = Hash>
    static JsonListPtr CopyList(const Engine::Any& src) {
        JsonListView list;
        if (!JsonListView::TryFrom(src, list)) return nullptr;
        return CopyListAt<TJsonObject>(list, 0);
    }

    template <typename TJsonObject = Hash>
    static std::shared_ptr<TJsonObject> CloneJsonObject(JsonView source) {
        return CopyDict<TJsonObject>(source);
    }
    template <typename TJsonObject = Hash>
    static std::shared_ptr<TJsonObject> ConvertJsonObject(JsonView source) {
        return CopyDict<TJsonObject>(source);
    }

    // Empties `jsonObject`, then adds each key of `source` with a deep copy of its
    // value. Copying an object onto itself leaves it as it was.
    template <typename TJsonObject = Hash>
    static void CopyFrom(JsonRef jsonObject, JsonView source) {
        JsonBaseUtils::CheckJsonObject(jsonObject);
        JsonBaseUtils::CheckJsonObject(source);
        std::vector<std::pair<std::string, Engine::Any>> copies = CopyMembers<TJsonObject>(*source);
        jsonObject->Clear();
        jsonObject->EnsureCapacity(static_cast<int32_t>(copies.size()));
        for (auto& [key, value] : copies) jsonObject->SetValue(key, std::move(value));
    }

    // Sets a deep copy of each value of `source` under its key in `jsonObject`, one
    // level deep: an object already under a key is replaced, not merged into.
    template <typename TJsonObject = Hash>
    static void MergeFrom(JsonRef jsonObject, JsonView source) {
        JsonBaseUtils::CheckJsonObject(jsonObject);
        JsonBaseUtils::CheckJsonObject(source);
        std::vector<std::pair<std::string, Engine::Any>> copies = CopyMembers<TJsonObject>(*source);
        for (auto& [key, value] : copies) jsonObject->SetValue(key, std::move(value));
    }

private:
    template <typename TJsonObject>
    static Engine::Any CopyValueAt(const Engine::Any& value, int depth) {
        if (const JsonObject* object = AsJsonObject(value)) return Engine::Any(CopyDictAt<TJsonObject>(*object, depth));
        JsonListView list;
        if (JsonListView::TryFrom(value, list)) return Engine::Any(CopyListAt<TJsonObject>(list, depth));
        if (const auto text = value.TextView()) return Engine::Any(std::string(*text));
        return value;
    }

    template <typename TJsonObject>
    static std::shared_ptr<TJsonObject> CopyDictAt(const JsonObject& src, int depth) {
        static_assert(std::is_base_of_v<JsonObject, TJsonObject>, "copies are made into a JSON object kind");
        if (depth >= kMaxDepth) throw Engine::DepthLimitException();
        auto copy = std::make_shared<TJsonObject>();
        copy->EnsureCapacity(src.Count());
        for (const auto& [key, value] : src) copy->Set(key, CopyValueAt<TJsonObject>(value, depth + 1));
        return copy;
    }

    template <typename TJsonObject>
    static JsonListPtr CopyListAt(const JsonListView& src, int depth) {
        if (depth >= kMaxDepth) throw Engine::DepthLimitException();
        auto copy = std::make_shared<JsonList>();
        const int32_t count = src.Count();
        copy->reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) copy->push_back(CopyValueAt<TJsonObject>(src.Get(i), depth + 1));
        return copy;
    }

    template <typename TJsonObject>
    static std::vector<std::pair<std::string, Engine::Any>> CopyMembers(const JsonObject& source) {
        std::vector<std::pair<std::string, Engine::Any>> copies;
        copies.reserve(static_cast<size_t>(source.Count()));
        for (const auto& [key, value] : source) copies.emplace_back(key, CopyValueAt<TJsonObject>(value, 1));
        return copies;
    }
};

}  // namespace Corvel::Json
