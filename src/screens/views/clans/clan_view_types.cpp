/*
 * Collects the type descriptions of the clan item views and screen views into one registration
 * block, so that a single call makes them known to reflection. Each class supplies its own
 * DescribeType; this code only decides which classes take part and which module receives them.
 */
#include "screens/views/clans/clan_view_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/views/clans/gui_item_view_base_chat_message_from_user.h"
#include "screens/views/clans/gui_item_view_clan_chat_user_message_data.h"
#include "screens/views/clans/gui_item_view_clan_quest_data.h"
#include "screens/views/clans/gui_item_view_clan_quest_reward_data.h"
#include "screens/views/clans/gui_item_view_clan_quest_slot_data.h"
#include "screens/views/clans/gui_item_view_i_clan_data.h"
#include "screens/views/clans/gui_item_view_i_clan_data_details.h"
#include "screens/views/clans/gui_item_view_i_clan_data_level.h"
#include "screens/views/clans/gui_item_view_i_clan_member.h"
#include "screens/views/clans/gui_view_clan_chat.h"
#include "screens/views/clans/gui_view_clan_profile.h"
#include "screens/views/clans/gui_view_clan_quests.h"
#include "screens/views/clans/gui_view_clan_searcher.h"
#include "screens/views/clans/gui_view_clans.h"
#include "screens/views/clans/gui_view_create_clan.h"

namespace Corvel::Brolt {

void RegisterClanViewTypes() {
    // The lambda captures nothing, so it does not depend on when the registry runs it.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.ClanViews", [] {
        // The same module reference goes to every call below, so all the views land in
        // "Corvel.Brolt". A new clan view needs its include above and a DescribeType call here;
        // without the call this block does not register it.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIItemViewIClanData::DescribeType(brolt);
        GUIItemViewIClanDataDetails::DescribeType(brolt);
        GUIItemViewIClanDataLevel::DescribeType(brolt);
        GUIItemViewIClanMember::DescribeType(brolt);
        GUIItemViewBaseChatMessageFromUser::DescribeType(brolt);
        GUIItemViewClanChatUserMessageData::DescribeType(brolt);
        GUIItemViewClanQuestData::DescribeType(brolt);
        GUIItemViewClanQuestSlotData::DescribeType(brolt);
        GUIItemViewClanQuestRewardData::DescribeType(brolt);
        GUIViewClans::DescribeType(brolt);
        GUIViewClanProfile::DescribeType(brolt);
        GUIViewClanChat::DescribeType(brolt);
        GUIViewClanSearcher::DescribeType(brolt);
        GUIViewCreateClan::DescribeType(brolt);
        GUIViewClanQuests::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
