#include "server/server_items.h"

#include <cxxabi.h>

#include <cstdlib>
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
