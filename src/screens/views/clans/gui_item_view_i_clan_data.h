#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ClanLogoInfo;
class CountryInfo;
class IClanData;

// One clan: its record's values, whether it is the player's, and the join. Nothing here
// decides who may join: a full clan or a rating below the restriction is refused by the
// server, so JoinClan sends whatever the flags say.
class GUIItemViewIClanData : public GUIItemView {
public:
    std::shared_ptr<IClanData> clanData() const;
    std::string id() const;
    std::string clanName() const;
    Engine::Ref<ClanLogoInfo> clanLogo() const;
    int32_t memberCount() const;
    int32_t maxMemberCount() const;
    // At least the maximum, so a clan of maximum 0 always reads as full.
    bool isFullOfMembers() const { return memberCount() >= maxMemberCount(); }
    Engine::Ref<CountryInfo> country() const;
    int32_t rating() const;
    int32_t ratingRestriction() const;
    std::string clanDescription() const;
    bool isPrivateClan() const;
    bool isCurrentClan() const;
    // The profile's rating is at least the restriction (equal may join); false without a
    // profile.
    bool enoughRatingToJoin() const;

    void JoinClan();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdateItem() override;
    // The held clan as the base record; the details view reads its own kind.
    virtual std::shared_ptr<IClanData> HeldClan() const;

private:
    void OnClanChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt
