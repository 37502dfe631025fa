/*
 * Covers what is built on the item registry: an item's template asset, scene nodes that carry an
 * item, implementation items that replace a target on certain platforms, and load requests. The
 * fixture writes one tree of items, platforms and implementations, and the tests reach it through
 * DBList, which fills on first use. The answer to which implementation is supported depends on the
 * player's current platform and is kept with the registry, so a change of platform must come with
 * a clear. One test leaves that tree aside and loads the default data root.
 */
#include "app/db/db_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/db/app/implementation_info.h"
#include "engine/core/application_state.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/resources/resource_store.h"

namespace ItemResourcesTests {

using AppTests::AlphaInfo;
using AppTests::BetaInfo;
using AppTests::Part;
using Corvel::DB::DBList;
using Corvel::DB::DBResource;
using Corvel::DB::DBUtils;
using Corvel::DB::IDBItem;
using Corvel::DB::App::ImplementationInfo;
using Corvel::DB::App::ImplementationUtils;
using Engine::LogType;
using Engine::Ref;

constexpr const char* kAlpha = "AppTests.AlphaInfo,AppTests";
constexpr const char* kBeta = "AppTests.BetaInfo,AppTests";
// Platforms and implementations are registry items like any other, so the same records and
// look-ups serve them.
constexpr const char* kPlatform = "Corvel.DB.App.AppPlatformInfo,Corvel.Brolt";
constexpr const char* kImplementation = "Corvel.DB.App.ImplementationInfo,Corvel.Brolt";

class ItemResourcesTest : public AppTests::ItemDataTest {
protected:
    // Alpha with a template; Beta without; three platforms (one disabled); implementation
    // items of Alpha, each for one platform.
    void WriteTree() {
        WriteItem("Items/Alpha", kAlpha, "Alpha");
        // Position and scale differ from 0 and 1 so that a clone which kept them would be noticed.
        Write("Items/Alpha@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "AlphaPrefab",
            "localPosition": {"x": 4, "y": 5, "z": 6}, "localScale": {"x": 2, "y": 2, "z": 2},
            "components": [{"type": "AppTests.Part,AppTests", "fields": {"mass": 3}}]}])");
        WriteItem("Items/Beta", kBeta, "Beta");
        WriteItem("Platforms/Desktop", kPlatform, "Desktop",
                  R"({"enabled": true, "runtimePlatforms": ["LinuxPlayer"]})");
        WriteItem("Platforms/Android", kPlatform, "Android", R"({"enabled": true, "runtimePlatforms": ["Android"]})");
        // Disabled with an empty platform list. Enabled, an empty list would mean every platform,
        // so this item shows that the flag wins over the list.
        WriteItem("Platforms/Any", kPlatform, "Any", R"({"enabled": false, "runtimePlatforms": []})");
        // Writes an implementation of Alpha with one platform entry. The platform is referred to
        // by name with an empty guid, so it resolves by name.
        auto implementation = [this](const char* name, int32_t priority, const char* platform, bool runtime) {
            WriteItem(std::string("Items/") + name, kImplementation, name,
                      std::string(R"({"target": {"itemName": "Alpha", "itemGuid": "ga"}, "priority": )") +
                          std::to_string(priority) + R"(, "appPlatforms": {"platformSettings": [{"platformInfo": )" +
                          R"({"itemName": ")" + platform + R"(", "itemGuid": ""}, "runtime": )" +
                          (runtime ? "true" : "false") + "}]}}");
        };
        // Priorities are written out of order, 5, 3, 1, 0, so that a list sorted by priority can
        // be told from one in registry order.
        implementation("AlphaAndroid", 5, "Android", true);
        implementation("AlphaDesktop", 3, "Desktop", true);
        implementation("AlphaDesktopFirst", 1, "Desktop", false);  // not at run time: never counts
        implementation("AlphaAny", 0, "Any", true);                // a disabled platform: none
        // Has a name unlike AlphaPrefab, which shows later whose template was loaded.
        Write("Items/AlphaDesktop@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "DesktopPrefab"}])");
        std::string items = "[";
        for (const char* path :
             {"Items/Alpha", "Items/Beta", "Platforms/Desktop", "Platforms/Android", "Platforms/Any",
              "Items/AlphaAndroid", "Items/AlphaDesktop", "Items/AlphaDesktopFirst", "Items/AlphaAny"}) {
            // Takes what follows the slash as the record's name: "Items/AlphaAny" gives the name
            // AlphaAny and the guid gAlphaAny.
            const std::string name = std::string(path).substr(std::string(path).find('/') + 1);
            // The string starts as "[", so a length above 1 means a record is already there and a
            // comma is needed.
            if (items.size() > 1) items += ",";
            items += R"({"name": ")" + name + R"(", "path": ")" + path + R"(", "guid": "g)" + name + "\"}";
        }
        WriteLoader(items + "]");
        // Alpha's guid is "gAlpha"; the targets above name "ga", which no record has, so they
        // resolve by name.
    }
};

// Covers loading a template against instantiating it, for an item that has one and an item that
// has none, and parsing an item from its name.
TEST_F(ItemResourcesTest, InstantiateTemplateClonesUnderTheParentNamedAfterTheItem) {
    WriteTree();
    Ref<AlphaInfo> alpha = DBList::GetItem<AlphaInfo>("Alpha");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(DBUtils::GetAssetPath(alpha.get(), "Prefab"), "Items/Alpha@Prefab");
    Engine::SceneNode& parent = Engine::SceneNode::Create("Parent");
    // The offset parent makes the position check meaningful: the clone must be at zero relative to
    // it, not in the world.
    parent.transform().set_localPosition(Engine::Vector3(10, 0, 0));

    Ref<Engine::SceneNode> clone = DBUtils::InstantiateTemplate(alpha.get(), &parent.transform());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->name(), "Alpha");
    EXPECT_EQ(clone->transform().parent(), &parent.transform());
    // The template's own position (4, 5, 6) and scale 2 are dropped; the clone starts at zero and
    // scale 1 under its parent.
    EXPECT_EQ(clone->transform().localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_EQ(clone->transform().localScale(), Engine::Vector3(1, 1, 1));
    ASSERT_NE(clone->GetComponent<Part>(), nullptr);
    EXPECT_FLOAT_EQ(clone->GetComponent<Part>()->mass, 3);
    EXPECT_NE(clone.get(), DBUtils::LoadTemplate(alpha.get()).get());  // a clone, not the template
    EXPECT_FLOAT_EQ(DBUtils::LoadTemplate<Part>(alpha.get())->mass, 3);
    EXPECT_FLOAT_EQ(DBUtils::InstantiateTemplate<Part>(alpha.get(), &parent.transform())->mass, 3);

    Ref<BetaInfo> beta = DBList::GetItem<BetaInfo>("Beta");
    // An item without a template gives an empty result and one logged error, not an exception.
    EXPECT_FALSE(DBUtils::InstantiateTemplate(beta.get(), &parent.transform()));
    EXPECT_EQ(Count(LogType::Error, "No prefab Prefab for Beta (BetaInfo)"), 1);
    EXPECT_FALSE(DBUtils::LoadTemplate(beta.get()));

    Ref<AlphaInfo> parsed;
    EXPECT_TRUE(DBUtils::TryParse<AlphaInfo>("Alpha", parsed));
    EXPECT_EQ(parsed.get(), alpha.get());
    EXPECT_FALSE(DBUtils::TryParse<AlphaInfo>("Beta", parsed));
    // A failed parse clears the output: it held Alpha from the successful call before, and Beta
    // exists but is of another kind.
    EXPECT_FALSE(parsed);
}

// Covers asking a node for an item of a given kind. If the node carries an implementation and the
// kind asked for is that of its target, the target is returned.
TEST_F(ItemResourcesTest, SceneNodeItemFollowsAnImplementationToItsTarget) {
    WriteTree();
    Ref<AlphaInfo> alpha = DBList::GetItem<AlphaInfo>("Alpha");
    Ref<ImplementationInfo> implementation = DBList::GetItem<ImplementationInfo>("AlphaAndroid");
    Engine::SceneNode& node = Engine::SceneNode::Create("Node");
    DBResource& resource = node.AddComponent<DBResource>();
    resource.set_item(implementation.get());

    EXPECT_EQ(DBUtils::GetDBItem<AlphaInfo>(&node).get(), alpha.get());
    // The item on the node is returned itself when it already has the kind asked for; the target
    // matters when it does not.
    EXPECT_EQ(DBUtils::GetDBItem<ImplementationInfo>(&node).get(), implementation.get());
    EXPECT_FALSE(DBUtils::GetDBItem<BetaInfo>(&node));
    EXPECT_EQ(DBUtils::GetDBItem(&resource).get(), static_cast<IDBItem*>(implementation.get()));
    resource.set_item(DBList::GetItem("Beta").get());
    // Beta is neither an AlphaInfo nor an implementation pointing to one, so there is nothing to
    // follow.
    EXPECT_FALSE(DBUtils::GetDBItem<AlphaInfo>(&node));
    Engine::SceneNode& bare = Engine::SceneNode::Create("Bare");
    EXPECT_FALSE(DBUtils::GetDBItem(&bare));
}

TEST_F(ItemResourcesTest, PlatformChoosesTheSupportedImplementationOfLowestPriority) {
    WriteTree();
    struct Case {
        Engine::RuntimePlatform platform;
        const char* chosen;
        std::vector<std::string> supported;
    };
    // On LinuxPlayer, AlphaAny (0) falls out because its platform is disabled and
    // AlphaDesktopFirst (1) because its entry is not for run time, which leaves AlphaDesktop (3).
    // IPhonePlayer matches no entry, so Alpha stands for itself.
    const Case cases[] = {
        {Engine::RuntimePlatform::LinuxPlayer, "AlphaDesktop", {"AlphaDesktop"}},
        {Engine::RuntimePlatform::Android, "AlphaAndroid", {"AlphaAndroid"}},
        {Engine::RuntimePlatform::IPhonePlayer, "Alpha", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        DBList::Clear();  // answers are kept per item for the run of one registry
        // Has to precede the first question about implementations in this pass, since the answer
        // is then kept.
        player.context().application().set_platform(c.platform);
        Ref<IDBItem> alpha = DBList::GetItem("Alpha");
        EXPECT_EQ(ImplementationUtils::GetSupportedImplementationOrSelf(alpha)->name(), c.chosen);
        std::vector<std::string> supported;
        for (const auto& item : ImplementationUtils::GetSupportedImplementationsArray(alpha.get())) {
            supported.push_back(item->name());
        }
        EXPECT_EQ(supported, c.supported);
        std::vector<std::string> all;
        for (const auto& item : ImplementationUtils::GetImplementationsArray(alpha.get())) all.push_back(item->name());
        // The full list ignores the platform and is ordered by priority: 0, 1, 3, 5.
        EXPECT_EQ(all, (std::vector<std::string>{"AlphaAny", "AlphaDesktopFirst", "AlphaDesktop", "AlphaAndroid"}));
        // Having implementations is not enough: on IPhonePlayer Alpha has four and none is
        // supported, so it counts as not implemented.
        EXPECT_EQ(ImplementationUtils::Implemented(alpha.get()), !c.supported.empty());
        Ref<IDBItem> beta = DBList::GetItem("Beta");
        EXPECT_EQ(ImplementationUtils::GetSupportedImplementationOrSelf(beta).get(), beta.get());
        // An item that no implementation targets counts as implemented, since it stands for
        // itself.
        EXPECT_TRUE(ImplementationUtils::Implemented(beta.get()));
    }
    // The chosen variant's own template stands in for the target's.
    DBList::Clear();
    player.context().application().set_platform(Engine::RuntimePlatform::LinuxPlayer);
    Ref<IDBItem> chosen = ImplementationUtils::GetSupportedImplementationOrSelf(DBList::GetItem("Alpha"));
    EXPECT_EQ(DBUtils::LoadTemplate(chosen.get())->name(), "DesktopPrefab");
}

// Checks the support rule on platform items built directly, without a registry. The item must be
// enabled, its entry must be for run time, and its list must be empty or contain the current
// platform.
TEST_F(ItemResourcesTest, AppPlatformSupportTable) {
    struct Case {
        bool enabled;
        std::vector<Engine::RuntimePlatform> platforms;
        bool runtimeFlag;
        bool expected;
    };
    using P = Engine::RuntimePlatform;
    const Case cases[] = {
        {true, {}, true, true},    // an empty list: every platform
        {false, {}, true, false},  // disabled: none, whatever the list
        {false, {P::LinuxPlayer}, true, false},
        {true, {P::Android, P::LinuxPlayer}, true, true},
        {true, {P::Android}, true, false},
        {true, {}, false, false},  // an entry that is not for run time
    };
    for (const Case& c : cases) {
        Corvel::DB::App::AppPlatformInfo info;
        info.enabled = c.enabled;
        info.runtimePlatforms = c.platforms;
        // The first argument stays true throughout, so the rows vary the item's own settings and
        // the entry's run-time flag. The rows expect LinuxPlayer to be the current platform.
        EXPECT_EQ(info.IsEnabled(true, c.runtimeFlag), c.expected);
    }
}

TEST_F(ItemResourcesTest, TheGameDataTreeLoadsWithoutComplaint) {
    // Must come before the first look-up, which fills the registry from whatever root is set at
    // that moment.
    player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
    // Without this check an empty registry would pass the log check below with nothing loaded.
    ASSERT_FALSE(DBList::GetItems().empty());
    for (const Engine::LogEntry& entry : player.log().entries()) {
        EXPECT_NE(entry.type, LogType::Error) << entry.message;
        EXPECT_NE(entry.type, LogType::Warning) << entry.message;
    }
    player.context().application().set_platform(Engine::RuntimePlatform::LinuxPlayer);
    // The throwing form is used so that a missing platform item is reported by its name instead of
    // an empty reference being dereferenced.
    EXPECT_TRUE(DBList::GetItem<Corvel::DB::App::AppPlatformInfo>("Desktop", true)->Supported());
    EXPECT_FALSE(DBList::GetItem<Corvel::DB::App::AppPlatformInfo>("Android", true)->Supported());
}

// Covers both modes of a load request. An immediate one finishes inside Start; the other needs the
// player to step through frames.
TEST_F(ItemResourcesTest, LoadRequestsImmediateAndOverFrames) {
    WriteTree();
    Ref<IDBItem> alpha = DBList::GetItem("Alpha");
    int32_t completions = 0;
    auto immediate = DBUtils::LoadTemplateRequest(alpha.get(), true);
    immediate->completed().Add([&completions] { ++completions; });
    // Creating a request does not run it, which leaves time to add completion handlers before
    // Start.
    EXPECT_FALSE(immediate->done());
    immediate->Start();
    EXPECT_TRUE(immediate->done());  // done, with its result, when Start returns
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(immediate->result());
    EXPECT_EQ(immediate->result()->name(), "AlphaPrefab");

    auto later = DBUtils::LoadRequest<Part>(alpha.get(), "Prefab", false);
    // Beta has no template, so this request shows how a failed load ends.
    auto missing = DBUtils::LoadTemplateRequest(DBList::GetItem("Beta").get(), false);
    later->Start();
    missing->Start();
    EXPECT_FALSE(later->done());
    // Steps until both requests are done, but at most 10 frames, so a request that never finishes
    // fails the checks below instead of hanging the test.
    for (int32_t frame = 0; frame < 10 && !(later->done() && missing->done()); ++frame) player.Step();
    ASSERT_TRUE(later->done());
    ASSERT_TRUE(later->result());
    EXPECT_FLOAT_EQ(later->result()->mass, 3);
    EXPECT_EQ(later->progress(), 1.0f);
    EXPECT_TRUE(missing->done());
    // A load that finds nothing still completes; callers have to test the result, not just done.
    EXPECT_FALSE(missing->result());

    auto loader = Corvel::DB::DBLoader::DBLoaderRequest(true);
    loader->Start();
    // The loader asset comes through the same kind of request, and its generic result must be cast
    // to the loader type.
    EXPECT_TRUE(loader->result().As<Corvel::DB::DBLoaderResources>());
}

}  // namespace ItemResourcesTests
