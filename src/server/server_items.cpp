/*
 * Does the registry's work that needs no record type: reading row ids, finding records by id, and
 * loading an id and name. SetItems indexes the old records in IdIndex, gets each row's id from
 * RowIdView or the parser, then reloads the match or creates a record through SetId and Init.
 * Reset callbacks gather in one list that ServerItems::Reset runs.
 */
#include "server/server_items.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "core/json/json_values_utils.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/lang/type_id.h"
#include "server/log_redaction.h"

namespace Corvel::Brolt {

namespace {

std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}

std::string TypeName(const std::type_info& info) {
    if (const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(info)) return std::string(identity->name);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info.name());
}

}  // namespace

namespace Detail {

void IdIndex::Reserve(size_t count) {
    // A power of two at least twice count lets a mask replace modulo and leaves empty slots to end
    // each probe: 20 records get 64 slots.
    size_t size = 16;
    while (size < count * 2) size *= 2;
    slots_.assign(size, nullptr);
    count_ = 0;
}

// Slots are placed by the hash of the id, so a record must keep its id while it is indexed.
ServerItem* IdIndex::Find(std::string_view id) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(id)&mask;; i = (i + 1) & mask) {
        ServerItem* record = slots_[i];
        if (record == nullptr) return nullptr;
        if (record->id() == id) return record;
    }
}

void IdIndex::Insert(ServerItem* record) {
    // Equal ids are not looked for, so callers use Find first. A ninth record in 16 slots gives (8
    // + 1) * 2 = 18, and the table grows to 32.
    if (slots_.empty() || (count_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = std::hash<std::string_view>{}(record->id()) & mask;
    while (slots_[i] != nullptr) i = (i + 1) & mask;
    slots_[i] = record;
    ++count_;
}

void IdIndex::Grow() {
    std::vector<ServerItem*> old = std::move(slots_);
    Reserve(std::max<size_t>(8, old.size()));
    for (ServerItem* record : old) {
        if (record != nullptr) Insert(record);
    }
}

// True with an empty id means the row has none; false means a value that isn't text, such as a
// number, which RowId must convert. The view borrows from the row.
bool RowIdView(Json::JsonView row, std::string_view& id) {
    id = {};
    if (!row) return true;
    const Engine::Any* value = row->Get("id");
    if (value == nullptr) value = row->Get("_id");
    if (value == nullptr) return true;
    if (const auto text = value->TextView()) {
        id = *text;
        return true;
    }
    return false;
}

std::string RowId(Json::JsonView row) {
    if (!row) return {};
    if (row->Get("id") != nullptr) return Json::JsonValuesUtils::GetString(row, "id");
    if (row->Get("_id") != nullptr) return Json::JsonValuesUtils::GetString(row, "_id");
    return {};
}

std::string RowText(Json::JsonView row) { return row ? Server::LogRedaction::Text(*row) : std::string("null"); }

void WarnEmptyId(Json::JsonView row) {
    Engine::Log::Warning(Engine::Format("Server item with empty id {0}", RowText(row)));
}

void WarnDuplicateId(Json::JsonView row) {
    Engine::Log::Warning(Engine::Format("Duplicate server item id {0}", RowText(row)));
}

void RegisterServerItemsReset(void (*reset)()) { Resets().push_back(reset); }

}  // namespace Detail

void ServerItem::Decode(Json::JsonView row) {
    SelfLoad(row);
    Reload(row);
}

void ServerItem::Init(Json::JsonView row) {
    SelfLoad(row);
    Reload(row);
}

std::string ServerItem::CustomLoadId(Json::JsonView) { return {}; }

void ServerItem::Reload(Json::JsonView) {}

void ServerItem::SelfLoad(Json::JsonView row) {
    // An id given earlier by SetId wins, so a custom getter's result survives Init; this look-up
    // uses the base type's parser, not the subclass's.
    if (_id.empty()) _id = ServerItems::GetItemParser<ServerItem>().GetId(row);
    _name = row && row->Get("name") != nullptr ? Json::JsonValuesUtils::GetString(row, "name") : _id;
}

void ServerItem::SetId(std::string id) {
    if (id.empty()) Engine::Log::Warning(Engine::Format("Empty id for {0}", TypeName(typeid(*this))));
    _id = std::move(id);
}

void ServerItems::Reset() {
    for (auto reset : Resets()) reset();
}

}  // namespace Corvel::Brolt
