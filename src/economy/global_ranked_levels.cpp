/*
 * Builds the module of ranked levels from the item database and links each level back to that
 * module. Init makes one entry per level, and the inherited PlayableModule code then finds entries
 * and starts races by level. The default for shared entries of every playable module is also
 * defined here.
 */
#include "economy/global_ranked_levels.h"

#include "app/db/db_resources.h"
#include "app/db/db_text_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "race/track/ride_scene_info.h"
#include "server/game_server_command_info.h"
#include "social/leaderboards/game_leaderboard_info.h"

namespace Corvel::Brolt {

// Reached only by modules that do not override it. PlayableModule does, so ranked levels hand out
// their shared entries.
std::shared_ptr<const IPlayableBaseEntry> IPlayableModuleBase::GetSharedItemEntry(const IPlayableInfo* info) const {
    (void)info;
    throw Engine::NotSupportedException("This level module keeps no shared entries");
}

IPlayableModuleBase* GlobalRankedLevelInfo::GetModule() const { return AppModules::GetInstance<GlobalRankedLevels>(); }

std::string GlobalRankedLevelEntry::title() const { return DB::DBTextUtils::GetTitle(item().get()); }

void GlobalRankedLevels::Init() {
    for (const Engine::Ref<GlobalRankedLevelInfo>& level : DB::DBList::GetItems<GlobalRankedLevelInfo>()) {
        // Empty references are skipped because AddItemEntry throws for an entry without an item.
        // It also throws for a level already added, so Init must not run twice on one module.
        if (level) AddItemEntry(std::make_shared<GlobalRankedLevelEntry>(level));
    }
}

void GlobalRankedLevelInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GlobalRankedLevelInfo>(module, "Corvel.Brolt.GlobalRankedLevelInfo")
        .Base<DB::DBItem>()
        .Field("lockItems", &GlobalRankedLevelInfo::_lockItems);
}

void GlobalRankedLevels::DescribeType(Engine::Reflect::Module& module) {
    // The registered base is Engine::Behaviour, not the PlayableModule template, so the fields
    // inherited from the template are listed here by hand.
    Engine::ComponentClass<GlobalRankedLevels>(module, "Corvel.Brolt.GlobalRankedLevels")
        .Base<Engine::Behaviour>()
        .Field("roomInfo", &GlobalRankedLevels::roomInfo_)
        .Field("startRideCommand", &GlobalRankedLevels::startRideCommand_)
        .Field("finishRideCommand", &GlobalRankedLevels::finishRideCommand_)
        .Field("canShowMenuIfLocked", &GlobalRankedLevels::canShowMenuIfLocked)
        .Field("leaderboards", &GlobalRankedLevels::leaderboards);
}

}  // namespace Corvel::Brolt
