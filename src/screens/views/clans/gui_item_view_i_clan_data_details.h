#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "screens/views/clans/gui_item_view_i_clan_data.h"

namespace Corvel::Brolt {

class IClanDataDetails;
class IClanMember;

// A clan with its members: who of them is online in the chat, which member is the local
// player, and whether the player may edit the clan (the owner; the server checks again).
class GUIItemViewIClanDataDetails : public GUIItemViewIClanData {
public:
    std::shared_ptr<IClanDataDetails> clanData() const;
    // Empty without a record.
    const std::vector<std::shared_ptr<IClanMember>>& members() const;
    int32_t onlineMemberCount() const;
    // The first member whose user record is the local player; members without a record are
    // skipped. None when the player is not a member.
    std::shared_ptr<IClanMember> localMember() const;
    bool canEditClanData() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    std::shared_ptr<IClanData> HeldClan() const override;
};

}  // namespace Corvel::Brolt
