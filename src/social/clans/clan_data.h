#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json/json_coding.h"
#include "engine/core/ref.h"
#include "server/server_items.h"

namespace Corvel::Brolt {

class ClanLogoInfo;
class CountryInfo;
class IUserData;

// A member's rank in a clan; a higher value ranks higher. Stored as an integer, so a code
// the list does not name keeps its number and compares as one.
enum class ClanMemberRoleCode : int32_t { Member = 0, Moderator = 5, Owner = 10 };

class IClanShortData : public virtual IServerItem {
public:
    virtual const std::string& name() const = 0;
    virtual Engine::Ref<ClanLogoInfo> logo() const = 0;
};

class IClanData : public virtual IClanShortData {
public:
    virtual int32_t memberCount() const = 0;
    virtual int32_t maxMemberCount() const = 0;
    virtual Engine::Ref<CountryInfo> country() const = 0;
    // The lowest player rating that may join.
    virtual int32_t ratingRestriction() const = 0;
    virtual const std::string& description() const = 0;
    virtual bool privateMode() const = 0;
    virtual int32_t rating() const = 0;
};

class IClanDataLevel : public virtual IClanData {
public:
    virtual int32_t level() const = 0;
    virtual int32_t exp() const = 0;
    virtual int32_t nextLevelExp() const = 0;
};

class IClanMember {
public:
    virtual ~IClanMember() = default;
    virtual const std::string& id() const = 0;
    virtual ClanMemberRoleCode role() const = 0;
    // The clan the member belongs to; none once that record is gone.
    virtual std::shared_ptr<IClanData> clanData() const = 0;
    virtual std::shared_ptr<IUserData> userData() const = 0;
};

class IClanDataDetails : public virtual IClanData {
public:
    // In arrival order.
    virtual const std::vector<std::shared_ptr<IClanMember>>& members() const = 0;
};

// A clan record as the server sends it (also embedded by the user details and the racer
// records under their "clanData"). Decoding never throws: a missing or unreadable value
// gives its default.
class ClanData : public virtual IClanDataLevel,
                 public Json::IJsonDecoding,
                 public std::enable_shared_from_this<ClanData> {
public:
    std::string id_;
    std::string name_;
    Engine::Ref<ClanLogoInfo> logo_;
    int32_t memberCount_ = 0;
    int32_t maxMemberCount_ = 0;
    Engine::Ref<CountryInfo> country_;
    int32_t ratingRestriction_ = 0;
    std::string description_;
    bool privateMode_ = false;
    int32_t rating_ = 0;
    int32_t currentLevel = 0;
    int32_t currentExp = 0;
    int32_t nextLevelExp_ = 0;

    const std::string& id() const override { return id_; }
    const std::string& name() const override { return name_; }
    Engine::Ref<ClanLogoInfo> logo() const override { return logo_; }
    int32_t memberCount() const override { return memberCount_; }
    int32_t maxMemberCount() const override { return maxMemberCount_; }
    Engine::Ref<CountryInfo> country() const override { return country_; }
    int32_t ratingRestriction() const override { return ratingRestriction_; }
    const std::string& description() const override { return description_; }
    bool privateMode() const override { return privateMode_; }
    int32_t rating() const override { return rating_; }
    int32_t level() const override { return currentLevel; }
    int32_t exp() const override { return currentExp; }
    int32_t nextLevelExp() const override { return nextLevelExp_; }

    void Decode(Json::JsonView jsonObject) override;
};

}  // namespace Corvel::Brolt
