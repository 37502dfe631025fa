#pragma once

#include <memory>
#include <string>

#include "forms/views/gui_item_view.h"
#include "social/clans/clan_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IUserData;

// One member of a clan: online in the chat, the local player or not, and the user record,
// which is asked of the user cache when the clan record carries none (so a list of members
// without records makes one batch request, and every row fills in when it arrives).
class GUIItemViewIClanMember : public GUIItemView {
public:
    std::shared_ptr<IClanMember> clanMember() const;
    std::string userId() const;
    bool online() const;
    // The id is the logged-in player's server id (never for an empty id).
    bool isLocalPlayer() const;
    std::shared_ptr<IUserData> userData() const;
    bool hasUserData() const { return userData() != nullptr; }
    ClanMemberRoleCode role() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdateItem() override;

private:
    void OnShownDataChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt
