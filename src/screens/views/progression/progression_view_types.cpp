/*
 * Registers the reflection library "Corvel.ProgressionViews" with a block that defines the module
 * "Corvel.Brolt" and passes it to the DescribeType of each progression view. The views describe
 * their own members, so this code decides only which types join the module and in what order.
 */
#include "screens/views/progression/progression_view_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/views/progression/gui_item_view_division_info.h"
#include "screens/views/progression/gui_item_view_playable_base_info.h"
#include "screens/views/progression/gui_item_view_quest_data.h"
#include "screens/views/progression/gui_item_view_season_result_data.h"
#include "screens/views/progression/gui_item_view_server_item.h"
#include "screens/views/progression/gui_view_global_rating.h"
#include "screens/views/progression/gui_view_ranked_levels.h"
#include "screens/views/progression/gui_view_seasons.h"

namespace Corvel::Brolt {

// The work sits in the lambda handed to the registry; the function itself touches no view type
// directly.
void RegisterProgressionViewTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.ProgressionViews", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // Every call fills the same module object, held by reference. A view type added to this
        // group needs its include above and its own line here, or this block leaves it
        // undescribed.
        GUIItemViewPlayableBaseInfo::DescribeType(brolt);
        GUIItemViewIQuestBaseData::DescribeType(brolt);
        GUIItemViewIQuestData::DescribeType(brolt);
        GUIItemViewMainQuestData::DescribeType(brolt);
        GUIItemViewProfileQuestData::DescribeType(brolt);
        GUIItemViewDivisionInfo::DescribeType(brolt);
        GUIItemViewSeasonResultData::DescribeType(brolt);
        GUIItemViewServerItem::DescribeType(brolt);
        GUIViewSeasons::DescribeType(brolt);
        GUIViewGlobalRating::DescribeType(brolt);
        GUIViewRankedLevels::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
