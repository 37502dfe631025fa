/*
 * Checks that the ranked levels module builds an entry for each level item in the registry and
 * that the entry reflects the item's unlock conditions. A test writes its items and loader first
 * and only then calls Install, since the module takes its levels from the registry. Entries are
 * then reached both through the module and through the level itself, and the two ways must agree.
 */
#include "economy/global_ranked_levels.h"

#include <gtest/gtest.h>

#include "app/app_modules.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "server/profile_lockers.h"
#include "support/item_data_test.h"

namespace GlobalRankedLevelsTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;

class RankedLevelsTest : public TestSupport::ItemDataTest {
protected:
    // AppModules is global, so a root left from another test must not be found by this one.
    void SetUp() override {
        ItemDataTest::SetUp();
        AppModules::Reset();
    }
    void TearDown() override {
        AppModules::Reset();
        ItemDataTest::TearDown();
    }
    // The module root with the unlock conditions' module and the ranked levels, made now.
    GlobalRankedLevels& Install() {
        // ProfileLockers is added before the levels so that whatever judges the unlock conditions
        // is in place when entries are asked whether they can be played.
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& lockers = Engine::SceneNode::Create("Lockers");
        lockers.transform().SetParent(&root.transform());
        lockers.AddComponent<ProfileLockers>();
        Engine::SceneNode& node = Engine::SceneNode::Create("GlobalRankedLevels");
        node.transform().SetParent(&root.transform());
        return node.AddComponent<GlobalRankedLevels>();
    }
};

TEST_F(RankedLevelsTest, EntriesFollowTheRegistryOrderAndTheUnlockConditions) {
    // "Orphan" names a kind of progress nobody measures: its condition never holds.
    WriteItem("Items/Orphan", "Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt", "Orphan");
    // Locked requires a count of 1 on Open, measured by Orphan.
    WriteItem("Items/Locked", "Corvel.Brolt.GlobalRankedLevelInfo,Corvel.Brolt", "Locked",
              R"({"lockItems": [{"item": "Items/Open", "lockerInfo": "Items/Orphan", "count": 1}]})");
    WriteItem("Items/Open", "Corvel.Brolt.GlobalRankedLevelInfo,Corvel.Brolt", "Open");
    WriteItem("Items/Other", "Corvel.Brolt.GameLockerInfo,Corvel.Brolt", "Other");
    // Two items that are not levels surround Locked, so the result shows both the filter by type
    // and the order: of Orphan, Locked, Other and Open, the module keeps Locked and then Open.
    WriteLoader(R"([{"name": "Orphan", "path": "Items/Orphan", "guid": "g1"},
                    {"name": "Locked", "path": "Items/Locked", "guid": "g2"},
                    {"name": "Other", "path": "Items/Other", "guid": "g3"},
                    {"name": "Open", "path": "Items/Open", "guid": "g4"}])");
    GlobalRankedLevels& module = Install();
    const auto locked = DBList::GetItem<GlobalRankedLevelInfo>("Locked");
    const auto open = DBList::GetItem<GlobalRankedLevelInfo>("Open");
    // Both references are dereferenced in the cases below, so the test stops here if either lookup
    // failed.
    ASSERT_TRUE(locked && open);
    ASSERT_EQ(module.items().size(), 2u);
    EXPECT_EQ(module.items()[0], locked);
    EXPECT_EQ(module.items()[1], open);
    ASSERT_EQ(module.entries().size(), 2u);

    struct Case {
        const GlobalRankedLevelInfo* level;
        bool canPlay;
    };
    for (const Case& c : {Case{locked.get(), false}, Case{open.get(), true}}) {
        SCOPED_TRACE(c.level->name());
        // The lookup starts from the level alone and must end at the very entry the module holds,
        // not at a copy.
        const IPlayableBaseEntry* entry = PlayableInfoUtils::GetEntry(c.level);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry, module.GetItemEntry(c.level));
        EXPECT_EQ(entry->info(), c.level);
        EXPECT_EQ(entry->canPlay(), c.canPlay);
        // Neither item sets a bike power, so there is no minimum to meet.
        EXPECT_EQ(entry->minBikePower(), 0);
        // The level item is itself the source of the entry's lock conditions.
        EXPECT_EQ(entry->lockSource(), c.level);
        EXPECT_EQ(c.level->GetModule(), &module);
    }
}

// An unknown level gives null on every route to an entry instead of an error, so callers must
// check the result.
TEST_F(RankedLevelsTest, AModuleWithoutLevelItemsHasNoEntriesAndKnowsNoLevel) {
    WriteItem("Items/Other", "Corvel.Brolt.GameLockerInfo,Corvel.Brolt", "Other");
    WriteLoader(R"([{"name": "Other", "path": "Items/Other", "guid": "g1"}])");
    GlobalRankedLevels& module = Install();
    EXPECT_TRUE(module.items().empty());
    EXPECT_TRUE(module.entries().empty());
    // A level the module never saw.
    const GlobalRankedLevelInfo stray;
    EXPECT_EQ(module.GetItemEntry(&stray), nullptr);
    // The same question through the interface, which is a separate path from the call on the
    // concrete module.
    EXPECT_EQ(static_cast<IPlayableModuleBase&>(module).GetItemEntry(&stray), nullptr);
    EXPECT_EQ(PlayableInfoUtils::GetEntry(&stray), nullptr);
}

}  // namespace GlobalRankedLevelsTests
