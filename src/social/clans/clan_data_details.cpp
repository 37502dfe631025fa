/*
 * Builds a clan's member list from JSON and keeps it free of duplicate ids. Decode reads the plain
 * clan fields first, then passes each member through AddUser, which replaces an earlier member of
 * the same id and brings memberCount_ in line with the list. Members point back to the clan
 * weakly, so the record must already be held by a shared_ptr when they are added.
 */
#include "social/clans/clan_data_details.h"

#include <algorithm>

#include "core/json/json_coding_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "social/users/user_data.h"

namespace Corvel::Brolt {

void ClanDataDetails::Decode(Json::JsonView jsonObject) {
    ClanData::Decode(jsonObject);
    // Cleared before the early returns, so that a reused record without "members" does not keep
    // its old list.
    members_.clear();
    if (!jsonObject) return;
    const Engine::Any* members = jsonObject->Get("members");
    Json::JsonListView list;
    if (members == nullptr || !Json::JsonListView::TryFrom(*members, list)) return;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const Engine::Any entry = list.Get(i);
        const Json::JsonObject* object = Json::AsJsonObject(entry);
        // An entry that is not an object is skipped and not counted.
        if (object == nullptr) continue;
        auto user = Json::JsonCodingUtils::ToDecoding<std::shared_ptr<UserData>>(object);
        const auto role = static_cast<ClanMemberRoleCode>(Json::JsonValuesUtils::GetInt32(object, "role"));
        AddUser(user, role);
    }
}

std::shared_ptr<ClanMember> ClanDataDetails::AddUser(const std::shared_ptr<UserData>& user, ClanMemberRoleCode role) {
    std::shared_ptr<ClanMember> member = AddUser(user ? user->id() : std::string());
    member->role_ = role;
    member->userData_ = user;
    return member;
}

std::shared_ptr<ClanMember> ClanDataDetails::AddUser(const std::string& memberId) {
    std::erase_if(members_, [&](const std::shared_ptr<IClanMember>& member) { return member->id() == memberId; });
    auto member = std::make_shared<ClanMember>();
    member->id_ = memberId;
    // None when this record is not shared (a plain value): nothing else could keep it.
    member->clanData_ = weak_from_this().lock();
    // A replaced member moves to the end: ids a, b, a leave the list b, a and a count of 2.
    members_.push_back(member);
    memberCount_ = static_cast<int32_t>(members_.size());
    return member;
}

void ClanDataDetails::RemoveUser(const std::string& memberId) {
    std::erase_if(members_, [&](const std::shared_ptr<IClanMember>& member) { return member->id() == memberId; });
    memberCount_ = static_cast<int32_t>(members_.size());
}

}  // namespace Corvel::Brolt
