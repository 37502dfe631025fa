/*
 * Turns the library's parse events into a JSON value built in place, and ends the parse at the
 * first bound passed. A stack holds the open containers, and each value goes through one placing
 * step that puts it at the root, at an array's end or in the slot the last key chose. A handler
 * stops the parser by returning false, and a flag then tells a passed bound from bad text.
 */
#include "tools/game_server/bounded_json.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Tools::GameServer {

namespace {

class BoundedBuilder {
public:
    BoundedBuilder(Json& root, const JsonLimits& limits) : root_(root), limits_(limits) {}

    bool overLimit() const { return overLimit_; }

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return Put(value); }
    bool string(Json::string_t& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t&) { return false; }  // never produced from JSON text

    bool start_object(size_t) { return Open(Json::object()); }
    bool start_array(size_t) { return Open(Json::array()); }
    bool end_object() { return Shut(); }
    bool end_array() { return Shut(); }

    // The map keeps indexes, not pointers, because the member vector may move its elements as it
    // grows. For {"a":1,"b":2,"a":3} the third key finds index 0, so 3 replaces 1 and "b" stays
    // second; only new keys count towards maxMembers.
    bool key(Json::string_t& key) {
        Frame& frame = stack_.back();
        auto& members = static_cast<Json::object_t::Container&>(frame.container->get_ref<Json::object_t&>());
        const auto [it, inserted] = frame.keys.try_emplace(key, members.size());
        if (inserted) {
            if (members.size() >= limits_.maxMembers) return Over();
            members.emplace_back(std::move(key), nullptr);
        }
        slot_ = &members[it->second].second;
        return true;
    }

    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Frame {
        Json* container;
        std::unordered_map<std::string, size_t> keys;  // objects only: key -> member index
    };

    bool Over() {
        overLimit_ = true;
        return false;
    }

    // Where the next value goes: the root, the array's end or the member `key` opened.
    Json* Place(Json value) {
        // A value that a repeated key later replaces has still been counted. With maxValues 3,
        // [1,2] passes (the array and two numbers) and [1,2,3] stops at its last number.
        if (++values_ > limits_.maxValues) {
            Over();
            return nullptr;
        }
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json* container = stack_.back().container;
        if (container->is_array()) {
            auto& items = container->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    bool Put(Json value) { return Place(std::move(value)) != nullptr; }

    bool Open(Json empty) {
        // The new container is not on the stack yet, so with maxDepth 2 [[1]] passes and [[[1]]]
        // stops at the third bracket.
        if (stack_.size() >= limits_.maxDepth) return Over();
        Json* container = Place(std::move(empty));
        if (!container) return false;
        // Stable while open: nothing is added to its parent until it is closed.
        stack_.push_back(Frame{container, {}});
        return true;
    }

    bool Shut() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    const JsonLimits& limits_;
    std::vector<Frame> stack_;
    Json* slot_ = nullptr;
    size_t values_ = 0;
    bool overLimit_ = false;
};

}  // namespace

JsonParse ParseBoundedJson(std::string_view text, Json& out, const JsonLimits& limits) {
    out = nullptr;
    BoundedBuilder builder(out, limits);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception&) {
        ok = false;
    }
    if (ok) return JsonParse::Ok;
    // A stopped parse may have left a partly built value, since the builder writes straight into
    // `out`.
    out = nullptr;
    return builder.overLimit() ? JsonParse::OverLimit : JsonParse::Malformed;
}

}  // namespace Tools::GameServer
