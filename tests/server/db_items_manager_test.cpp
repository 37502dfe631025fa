/*
 * Checks that an items manager builds one component for each item with a prefab and hands the
 * profile to all of them. The gear types defined here are registered for reflection, written out
 * as item files and picked up when the manager is added to a node. Their components report into
 * one shared list of calls, from which the test reads the order. The manager is held statically,
 * so its state is reset before and after the test.
 */
#include "server/db_items_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/registry.h"
#include "support/item_data_test.h"

namespace DbItemsManagerTests {

using namespace Corvel::Brolt;

class GearInfo : public Corvel::DB::DBItem {};

// Shared by all components, because the manager creates them from prefabs and the test cannot pass
// them a recorder.
std::vector<std::string> calls;

class GearComponent : public SyncComponent {
public:
    void Load(const ServerProfileData&) override {
        // The asterisk marks a component that was already loaded when Load ran: "load G1" is a
        // first load, "load G1*" would mean the flag was set too early.
        calls.push_back("load " + sceneNode().name() + (loaded ? "*" : ""));
    }
    void Reload(const ServerProfileData&) override { calls.push_back("reload " + sceneNode().name()); }
};

class GearManager : public SyncDBItemsManager<GearInfo, GearComponent> {};

// The type names given here must match the ones in the item and prefab files that SetUp writes.
void RegisterGearTypes() {
    Engine::Reflect::Registry::RegisterLibrary("gear tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("GearTests");
        Engine::AssetClass<GearInfo>(module, "GearTests.GearInfo").Base<Corvel::DB::DBItem>();
        Engine::ComponentClass<GearComponent>(module, "GearTests.GearComponent").Base<SyncComponent>();
        Engine::ComponentClass<GearManager>(module, "GearTests.GearManager").Base<Engine::Behaviour>();
    });
}

class ItemManagerTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        TestSupport::ItemDataTest::SetUp();
        RegisterGearTypes();
        GearManager::ResetState();
        calls.clear();
        for (const char* name : {"G1", "G2", "G3"})
            WriteItem(std::string("Items/") + name, "GearTests.GearInfo,GearTests", name);
        // "G2" gets an item but no prefab, which gives the logged error and the gap in the
        // manager's list.
        for (const char* name : {"G1", "G3"}) {
            Write(std::string("Items/") + name + "@Prefab.json",
                  R"([{"type": "Engine.SceneNode,Engine", "name": "T",
                       "components": [{"type": "GearTests.GearComponent,GearTests"}]}])");
        }
        WriteLoader(
            R"([{"name": "G1", "path": "Items/G1", "guid": "g1"}, {"name": "G2", "path": "Items/G2", "guid": "g2"},
                        {"name": "G3", "path": "Items/G3", "guid": "g3"}])");
    }
    void TearDown() override {
        GearManager::ResetState();
        TestSupport::ItemDataTest::TearDown();
    }
};

TEST_F(ItemManagerTest, OneComponentPerItemFedFromTheProfile) {
    auto g1 = Corvel::DB::DBList::GetItem<GearInfo>("G1");
    // Before a manager exists the search gives null and logs an error instead of creating one.
    EXPECT_EQ((DBItemsManagerUtils::GetCompoment<GearInfo, GearComponent>(g1.get())), nullptr);
    EXPECT_EQ(Count(Engine::LogType::Error, "No instance for GearInfo/GearComponent"), 1);

    Engine::SceneNode& node = Engine::SceneNode::Create("Gears");
    GearManager& manager = node.AddComponent<GearManager>();
    EXPECT_EQ(Count(Engine::LogType::Error, "No prefab for item: G2"), 1);
    ASSERT_EQ(manager.components().size(), 2u);
    EXPECT_EQ(manager.components()[0]->sceneNode().name(), "G1");
    // "G2" is skipped without leaving an empty place, so "G3" moves up to index 1.
    EXPECT_EQ(manager.components()[1]->sceneNode().name(), "G3");
    EXPECT_EQ(manager.components()[0]->transform().parent(), &node.transform());
    EXPECT_EQ((DBItemsManagerUtils::GetCompoment<GearInfo, GearComponent>(g1.get())), manager.components()[0].get());

    const ServerProfileData profile;
    // The flag picks the call: true runs Load on each component, false runs Reload, both in item
    // order.
    static_cast<IProfileLoader&>(manager).Reload(true, profile);
    EXPECT_EQ(calls, (std::vector<std::string>{"load G1", "load G3"}));  // all loads before any `loaded`
    EXPECT_TRUE(manager.loaded());
    EXPECT_TRUE(manager.components()[1]->loaded);
    calls.clear();
    static_cast<IProfileLoader&>(manager).Reload(false, profile);
    EXPECT_EQ(calls, (std::vector<std::string>{"reload G1", "reload G3"}));

    // A second manager of the same kind removes itself.
    Engine::SceneNode& other = Engine::SceneNode::Create("Other");
    other.AddComponent<GearManager>();
    EXPECT_EQ(GearManager::manager(), &manager);
}

}  // namespace DbItemsManagerTests
