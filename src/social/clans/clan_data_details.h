#pragma once

#include <memory>
#include <string>
#include <vector>

#include "social/clans/clan_data.h"

namespace Corvel::Brolt {

class UserData;

// One member of a clan. Its clan is held weakly: the clan record owns its members.
class ClanMember : public IClanMember {
public:
    std::string id_;
    ClanMemberRoleCode role_ = ClanMemberRoleCode::Member;
    std::weak_ptr<IClanData> clanData_;
    std::shared_ptr<IUserData> userData_;

    const std::string& id() const override { return id_; }
    ClanMemberRoleCode role() const override { return role_; }
    std::shared_ptr<IClanData> clanData() const override { return clanData_.lock(); }
    std::shared_ptr<IUserData> userData() const override { return userData_; }
};

// A clan record with its members. With "members" in the object, `memberCount` ends as the
// number of members decoded, whatever "memberCount" said; without it the list is empty and
// the key's count stays.
class ClanDataDetails : public ClanData, public virtual IClanDataDetails {
public:
    const std::vector<std::shared_ptr<IClanMember>>& members() const override { return members_; }

    // Each entry of "members" is a user record plus "role" (default Member); a later entry
    // of the same id replaces the earlier one.
    void Decode(Json::JsonView jsonObject) override;

    // Replaces every member of the user's id by a new one with that role and record.
    std::shared_ptr<ClanMember> AddUser(const std::shared_ptr<UserData>& user, ClanMemberRoleCode role);
    // Drops every member with that id, then appends a new one (this clan, role Member).
    std::shared_ptr<ClanMember> AddUser(const std::string& memberId);
    void RemoveUser(const std::string& memberId);

private:
    std::vector<std::shared_ptr<IClanMember>> members_;
};

}  // namespace Corvel::Brolt
