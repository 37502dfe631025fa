/*
 * Reads a clan's level and experience from the view's item and turns them into a fraction for
 * showing progress. Without a record the getters give 0, and a next-level experience of 0 makes
 * the progress 0 as well.
 */
#include "screens/views/clans/gui_item_view_i_clan_data_level.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/clans/clan_item_cast.h"

namespace Corvel::Brolt {

std::shared_ptr<IClanDataLevel> GUIItemViewIClanDataLevel::clanData() const {
    return ClanItemCast::Record<IClanDataLevel>(item());
}

int32_t GUIItemViewIClanDataLevel::level() const {
    const auto clan = clanData();
    return clan ? clan->level() : 0;
}

int32_t GUIItemViewIClanDataLevel::exp() const {
    const auto clan = clanData();
    return clan ? clan->exp() : 0;
}

int32_t GUIItemViewIClanDataLevel::nextLevelExp() const {
    const auto clan = clanData();
    return clan ? clan->nextLevelExp() : 0;
}

float GUIItemViewIClanDataLevel::NextLevelProgress(int32_t exp, int32_t nextLevelExp) {
    // Tested before the division, which for 0 / 0 would give a NaN that the clamp doesn't turn
    // into a number.
    if (nextLevelExp == 0) return 0.0f;
    // Both values are cast first, since integer division would drop the fraction. 250 of 1000
    // gives 0.25, and 1200 of 1000 is cut to 1.
    return std::clamp(static_cast<float>(exp) / static_cast<float>(nextLevelExp), 0.0f, 1.0f);
}

float GUIItemViewIClanDataLevel::nextLevelProgress() const { return NextLevelProgress(exp(), nextLevelExp()); }

void GUIItemViewIClanDataLevel::OnUpdateItem() {
    ClanItemCast::ReportForeignItem(name().c_str(), item(), clanData() != nullptr);
}

void GUIItemViewIClanDataLevel::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIClanDataLevel;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewIClanDataLevel")
        .Base<GUIItemView>()
        .Property("clanData", &T::clanData)
        .Property("level", &T::level)
        .Property("exp", &T::exp)
        .Property("nextLevelExp", &T::nextLevelExp)
        .Property("nextLevelProgress", &T::nextLevelProgress);
}

}  // namespace Corvel::Brolt
