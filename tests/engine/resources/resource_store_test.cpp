/*
 * Drives the resource store through the static Engine::Resources calls and checks what comes back,
 * what is logged and what stays loaded. ResourceStoreTest gives each test its own TestPlayer,
 * whose store reads the shared fixture files. MalformedDataTest builds on it but points the store
 * at a temporary directory that the tests fill with files. Synchronous loads answer inside the
 * call, while asynchronous loads and unloads advance through player.Step(), so tests of those step
 * frames until the request is done. Types have to be registered and the data root set before the
 * first load, which the SetUp methods take care of.
 */
#include "engine/resources/resource_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/resources/resources.h"
#include "resource_test_types.h"

namespace ResourceStoreTests {

using Engine::Ref;
using ResourcesTest::BikeItem;
using ResourcesTest::Body;
using ResourcesTest::Wheel;

// CORVEL_TESTS_DIR has to be defined by the build as a string literal naming the tests directory.
std::filesystem::path Fixtures() { return std::filesystem::path(CORVEL_TESTS_DIR) / "engine/resources/fixtures"; }

// A template whose root holds `levels` nodes in one line, the deepest with `deepest` as extra keys.
std::string NodeChain(int levels, const std::string& deepest = "") {
    // The root is level 1 and each pass of the first loop opens one child, so NodeChain(3) opens
    // two children arrays and the second loop closes those two. The extra keys land right after
    // the last opened node's first key, so the text passed as deepest must begin with a comma.
    // With levels at 1 no child is opened and the extra keys go into the root.
    std::string text = R"([{"type": "Engine.SceneNode,Engine")";
    for (int level = 1; level < levels; ++level) text += R"(, "children": [{"name": "N")";
    text += deepest;
    for (int level = 1; level < levels; ++level) text += "}]";
    return text + "}]";
}

// GoogleTest builds a new fixture object for every test, so the player and its store start empty
// each time. The type registrations and the Calls() list live outside the fixture and outlast a
// single test.
class ResourceStoreTest : public ::testing::Test {
protected:
    // The types are registered before any load, because files name their types as text. Calls() is
    // one list for the whole process, so it is cleared here to keep records of an earlier test out
    // of this one.
    void SetUp() override {
        ResourcesTest::RegisterTestTypes();
        ResourcesTest::Calls().clear();
        store().set_dataRoot(Fixtures());
        store().set_asyncFrameBudget(0.0);  // one file per frame: progress shows frame by frame
    }
    Engine::ResourceStore& store() { return player.context().resources(); }

    Engine::TestPlayer player;
};

// Bike01 sets many kinds of stored field at once, so each check below covers a different
// conversion from JSON to C++.
TEST_F(ResourceStoreTest, SyncLoadSetsEveryStoredFieldAndResolvesReferencesInAnyOrder) {
    Ref<BikeItem> bike = Engine::Resources::Load<BikeItem>("Items/Bikes/Bike01");
    ASSERT_TRUE(bike);
    EXPECT_EQ(bike->name(), "Bike01");
    EXPECT_TRUE(bike->debug());  // a base class's private stored field
    EXPECT_TRUE(bike->flag);
    EXPECT_EQ(bike->count, -42);
    // This is 2^53 + 1, which a double can't hold: a reader that passed integers through double
    // would give 9007199254740992 instead.
    EXPECT_EQ(bike->big, 9007199254740993LL);
    EXPECT_FLOAT_EQ(bike->ratio, 0.25f);
    // Near 1 a float has steps of about 0.0000001, so the last digits survive only if the value
    // stays a double the whole way.
    EXPECT_DOUBLE_EQ(bike->precise, 1.0000000001);
    EXPECT_EQ(bike->small, 200);
    // The letter is one UTF-16 unit but two bytes in UTF-8, so copying a single byte of the file's
    // text would not give this value.
    EXPECT_EQ(bike->letter, u'\u00e9');
    EXPECT_EQ(bike->title, "Red Rocket");
    EXPECT_EQ(bike->format, Engine::TextureFormat::RGB24);
    EXPECT_EQ(bike->offset, Engine::Vector3(1, 2.5f, -3));
    EXPECT_EQ(bike->scores, (std::vector<int32_t>{3, 1, 2}));
    ASSERT_EQ(bike->points.size(), 2u);
    EXPECT_EQ(bike->points[1], Engine::Vector2(3, 4));
    EXPECT_EQ(bike->extra.As<int32_t>(), 7);
    EXPECT_EQ(bike->typedExtra.As<Engine::Vector2>(), Engine::Vector2(5, 6));
    // The field is held through a pointer that has to be cast down, so this shows that the object
    // was made as the derived type. The checks that follow cover gain, a field of the base Tuning,
    // and boost, a field SportTuning adds.
    auto sport = std::dynamic_pointer_cast<ResourcesTest::SportTuning>(bike->tuning);
    ASSERT_NE(sport, nullptr);
    EXPECT_FLOAT_EQ(sport->gain, 0.5f);
    EXPECT_EQ(sport->boost, 3);
    EXPECT_EQ(bike->itemReference, "Bike02");
    EXPECT_EQ(bike->secret(), 5);
    // Bike02 refers back to Bike01: a cycle, resolved to the very same objects.
    ASSERT_TRUE(bike->rival);
    EXPECT_EQ(bike->rival->title, "Blue Bolt");
    EXPECT_EQ(bike->rival->rival.get(), bike.get());
    ASSERT_TRUE(bike->notes);
    EXPECT_EQ(bike->notes->text(), "Ride fast.\nBrake late.\n");
    // A second load of a loaded path returns the same object, and so does a load of a path that
    // came in only through a reference. Comparing pointers is what proves this; equal fields would
    // also pass for a copy.
    EXPECT_EQ(Engine::Resources::Load<BikeItem>("Items/Bikes/Bike01").get(), bike.get());
    EXPECT_EQ(Engine::Resources::Load<BikeItem>("Items/Bikes/Bike02").get(), bike->rival.get());

    auto sky = Engine::Resources::Load<Engine::Texture2D>("Textures/Sky");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->width(), 512);
    EXPECT_EQ(sky->height(), 256);
    EXPECT_EQ(sky->format(), Engine::TextureFormat::DXT5);
    // The count covers entries of every type, so even a harmless message during these loads fails
    // the test.
    EXPECT_EQ(player.log().entries().size(), 0u);
}

// The results keep the order of the file: the item, the material named Paint, then the clip. Other
// code may therefore rely on positions in the list.
TEST_F(ResourceStoreTest, LoadAllGivesStoredOrderWithoutSubAssets) {
    std::vector<Ref<Engine::Object>> all = Engine::Resources::LoadAll("Items/Bikes/Bike01");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].As<BikeItem>());
    EXPECT_EQ(all[1]->name(), "Paint");
    EXPECT_TRUE(all[1].As<Engine::Material>());
    ASSERT_TRUE(all[2].As<Engine::AudioClip>());
    EXPECT_FLOAT_EQ(all[2].As<Engine::AudioClip>()->length(), 1.5f);
    // The path exists but holds no scene node, so a typed load gives an empty handle, just as a
    // path without a file does.
    EXPECT_FALSE(Engine::Resources::Load<Engine::SceneNode>("Items/Bikes/Bike01"));
    EXPECT_FALSE(Engine::Resources::Load<BikeItem>("Items/Bikes/Missing"));
}

// Checks the loaded tree first and its clone second. References inside the tree must point at the
// clone's own parts, while references that leave the tree must stay as they were.
TEST_F(ResourceStoreTest, TemplateIsInertAndClonesWithItsReferencesRemapped) {
    Ref<Engine::SceneNode> prefab = Engine::Resources::Load<Engine::SceneNode>("Items/Bikes/Bike01@Prefab");
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(prefab->isTemplate());
    EXPECT_FALSE(prefab->activeInHierarchy());
    EXPECT_EQ(Engine::SceneManager::FindObjectOfType<Body>(true), nullptr);
    Body* body = prefab->GetComponent<Body>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 3.5f);
    EXPECT_EQ(body->item.get(), Engine::Resources::Load<BikeItem>("Items/Bikes/Bike01").get());
    Wheel* wheel = prefab->GetChildNode(0).GetComponent<Wheel>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FALSE(wheel->enabled());
    // Body and Wheel sit on different nodes and refer to each other, so at least one of the
    // references names a component that comes later in the file. Both have to end at the
    // components of this very tree.
    EXPECT_EQ(body->wheel.get(), wheel);
    EXPECT_EQ(wheel->body.get(), body);
    EXPECT_EQ(wheel->hub.get(), &prefab->GetChildNode(0).GetChildNode(0));
    EXPECT_FLOAT_EQ(prefab->GetChildNode(0).transform().localPosition().y, -1.0f);
    // Calls() was cleared in SetUp, so an empty list here means that loading the template recorded
    // no call. The check has to stand before Instantiate, since a live clone may add records.
    EXPECT_TRUE(ResourcesTest::Calls().empty());

    Engine::SceneNode& clone = Engine::Object::Instantiate(*prefab);
    Body* cloneBody = clone.GetComponent<Body>();
    Wheel* cloneWheel = clone.GetChildNode(0).GetComponent<Wheel>();
    ASSERT_NE(cloneBody, nullptr);
    ASSERT_NE(cloneWheel, nullptr);
    EXPECT_EQ(cloneBody->wheel.get(), cloneWheel);
    EXPECT_EQ(cloneWheel->body.get(), cloneBody);
    EXPECT_EQ(cloneWheel->hub.get(), &clone.GetChildNode(0).GetChildNode(0));
    EXPECT_EQ(cloneBody->item.get(), body->item.get());  // outside the tree: kept
}

// Two requests for one path are made before any frame runs, so the second has to join the load
// that the first began.
TEST_F(ResourceStoreTest, AsyncLoadSpreadsOverFramesCompletesLaterAndSharesTheLoad) {
    auto first = Engine::Resources::LoadAsync<BikeItem>("Items/Bikes/Bike01");
    auto second = Engine::Resources::LoadAsync<BikeItem>("Items/Bikes/Bike01");
    int raised = 0;
    // Starts at -1, so that the later check for a value above 0 fails both when the callback did
    // not run and when it ran in frame 0.
    int32_t raisedFrame = -1;
    first->completed.Add([&](const Engine::ResourceRequest& request) {
        ++raised;
        raisedFrame = Engine::Time::frameCount();
        EXPECT_TRUE(request.isDone());
    });
    // Nothing has stepped yet, so neither the result nor the callback may have arrived from inside
    // LoadAsync.
    EXPECT_FALSE(first->isDone());
    EXPECT_EQ(raised, 0);
    std::vector<float> progress;
    // The limit of 20 frames turns a load that gets stuck into a failed assertion below instead of
    // a hang. Progress is read before each step, so the last value belongs to the frame before
    // completion and must still be under 1.
    for (int frame = 0; frame < 20 && !first->isDone(); ++frame) {
        progress.push_back(first->progress());
        player.Step();
    }
    ASSERT_TRUE(first->isDone());
    EXPECT_EQ(raised, 1);
    EXPECT_GT(raisedFrame, 0);
    // Three files (the item, the one it refers to, a text) take several frames.
    ASSERT_GE(progress.size(), 3u);
    // Needs the three samples asserted above: with two, progress[1] would be progress.back()
    // itself and the comparison could not hold.
    EXPECT_LT(progress[1], progress.back());
    EXPECT_LT(progress.back(), 1.0f);
    EXPECT_TRUE(second->isDone());
    ASSERT_TRUE(first->Result<BikeItem>());
    EXPECT_EQ(second->asset().get(), first->asset().get());
    EXPECT_EQ(Engine::Resources::Load<BikeItem>("Items/Bikes/Bike01").get(), first->asset().get());
    EXPECT_EQ(first->Result<BikeItem>()->rival->rival.get(), first->asset().get());

    // Already loaded: still completes in a later frame, never inside the call.
    // Nor inside the frame of a request made from a completion callback.
    bool again = false;
    bool nestedDone = false;
    std::shared_ptr<Engine::ResourceRequest> nested;
    auto cached = Engine::Resources::LoadAsync<BikeItem>("Items/Bikes/Bike01");
    // Bike02 is already loaded as the rival of Bike01, so the nested request has no file to wait
    // for and could finish at once. It still has to wait: the first Step raises the outer callback
    // and the second one the nested callback. The nested request is kept in a variable outside the
    // callback, so it is still held after the callback returns.
    cached->completed.Add([&](const Engine::ResourceRequest&) {
        again = true;
        nested = Engine::Resources::LoadAsync<BikeItem>("Items/Bikes/Bike02");
        nested->completed.Add([&](const Engine::ResourceRequest&) { nestedDone = true; });
    });
    EXPECT_FALSE(again);
    player.Step();
    EXPECT_TRUE(again);
    EXPECT_EQ(cached->asset().get(), first->asset().get());
    EXPECT_FALSE(nestedDone);
    player.Step();
    EXPECT_TRUE(nestedDone);
}

// One step leaves the load part of the way, since a frame takes one file and Bike01 needs three.
// The synchronous load must then complete that same load rather than begin another, and the
// earlier request must end with the very same object.
TEST_F(ResourceStoreTest, SyncLoadFinishesALoadInFlight) {
    auto request = Engine::Resources::LoadAsync<BikeItem>("Items/Bikes/Bike01");
    player.Step();
    Ref<BikeItem> bike = Engine::Resources::Load<BikeItem>("Items/Bikes/Bike01");
    ASSERT_TRUE(bike);
    player.Step();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->asset().get(), bike.get());
}

TEST_F(ResourceStoreTest, RefusedPathsLoadNothing) {
    // Paths are refused for how they are written, not for where they lead:
    // "Items/../Items/Bikes/Bike01" would reach an existing file, and so would the backslash form
    // on some platforms. The entry with a zero byte passes its length of 7, because a string built
    // from the bare literal would stop at "Items".
    const std::vector<std::string> refused{"",
                                           "../Items/Bikes/Bike01",
                                           "Items/../Items/Bikes/Bike01",
                                           "/etc/passwd",
                                           "Items\\Bikes\\Bike01",
                                           std::string("Items\0x", 7),
                                           "C:/data/x",
                                           "Items//Bikes/Bike01",
                                           "Items/Bikes/"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        // The log is emptied for each path, so a message left by the previous path can't satisfy
        // the check below.
        player.log().Clear();
        EXPECT_FALSE(Engine::Resources::Load(path));
        EXPECT_TRUE(Engine::Resources::LoadAll(path).empty());
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "Resource path refused"));
        // A refused path still yields a request that can be used. It ends after one step with no
        // asset, so a caller that waits for isDone() does not wait forever.
        auto request = Engine::Resources::LoadAsync(path);
        player.Step();
        EXPECT_TRUE(request->isDone());
        EXPECT_FALSE(request->asset());
    }
    // No refused path may leave an entry behind, and the valid load that follows shows the store
    // still works afterwards.
    EXPECT_EQ(store().loadedCount(), 0u);
    EXPECT_TRUE(Engine::Resources::Load<BikeItem>("Items/Bikes/Bike01"));
}

// Gives each test a private directory to write broken, odd or changing files into, with one valid
// file named Good as the control.
class MalformedDataTest : public ResourceStoreTest {
protected:
    void SetUp() override {
        ResourceStoreTest::SetUp();
        // The test's name is part of the directory name, which keeps the tests of this fixture out
        // of each other's files. Whatever a run that ended before TearDown left there is removed
        // before the directory is made again.
        root = std::filesystem::temp_directory_path() /
               ("corvel_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // Replaces the fixtures root set by the base SetUp, so paths such as Items/Bikes/Bike01
        // are not available in these tests.
        store().set_dataRoot(root);
        Write("Good", R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"count": 1}}])");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the next line loads it. Directories are not created, so a path has to be
        // a plain name directly under root.
        std::ofstream(root / (path + ".json"), std::ios::binary) << text;
    }

    std::filesystem::path root;
};

TEST_F(MalformedDataTest, MalformedFilesAreLoggedAndSkippedWhileTheRestLoads) {
    // The expected text is a piece of the message, not the whole. Most entries give the place of
    // the error as a JSON path, where $[0] is the first asset of the file.
    struct Case {
        std::string text;
        const char* logged;
    };
    // In the first case the second line has two spaces, the brace, the key, the 37 characters of
    // the type name in quotes and a comma, which ends at column 51; the brace at column 52 is
    // where a key had to follow. In the depth cases each node level costs two JSON levels, an
    // array and an object, so 129 nodes make 258 levels. That is under 512, and the limit on nodes
    // is the one that reports.
    const std::vector<Case> cases{
        {"[\n  {\"type\": \"ResourcesTest.BikeItem,ResourcesTests\",}\n]", "Bad.json at line 2, column 52: bad JSON"},
        {R"({"type": "ResourcesTest.BikeItem,ResourcesTests"})", "Bad.json at $: an array of assets was expected"},
        {R"([{"type": "Game.Nowhere,Game"}])", "Bad.json at $[0].type: unknown type name \"Game.Nowhere,Game\""},
        {R"([{"type": "Engine.Object,Engine"}])", "Bad.json at $[0].type: the type Engine.Object is no asset kind"},
        {R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"count": "many"}}])",
         "Bad.json at $[0].fields.count: an integer was expected, found a string"},
        {R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"small": 300}}])",
         "Bad.json at $[0].fields.small: the number is out of range"},
        {R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"points": [{"x": 1}, {"x": "a"}]}}])",
         "Bad.json at $[0].fields.points[1].x: a number was expected"},
        {R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"speed": 1}}])",
         "Bad.json at $[0].fields.speed: the type ResourcesTest.BikeItem has no stored field \"speed\""},
        {R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"format": "Purple"}}])",
         "Bad.json at $[0].fields.format: \"Purple\" is no value of TextureFormat"},
        {R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"rival": "Items/None"}}])",
         "Bad.json at $[0].fields.rival: broken reference: no asset at \"Items/None\""},
        {R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"rival": "../Good"}}])",
         "Bad.json at $[0].fields.rival: broken reference"},
        {R"([{"type": "Engine.SceneNode,Engine", "components": [{"type": "ResourcesTest.Body,ResourcesTests",
             "fields": {"wheel": {"node": "Nowhere"}}}]}])",
         "Bad.json at $[0].components[0].fields.wheel: broken reference: no node \"Nowhere\""},
        {R"([{"type": "Engine.SceneNode,Engine", "components": [{"type": "ResourcesTest.Wheel,ResourcesTests",
             "fields": {"body": {"node": "", "component": "ResourcesTest.Wheel,ResourcesTests"}}}]}])",
         "Bad.json at $[0].components[0].fields.body: \"ResourcesTest.Wheel,ResourcesTests\" is no Body"},
        {R"([{"type": "Engine.SceneNode,Engine", "components": [{"type": "ResourcesTest.Wheel,ResourcesTests",
             "fields": {"target": {"node": "", "component": "ResourcesTest.Body,ResourcesTests"}}}]}])",
         "Bad.json at $[0].components[0].fields.target: broken reference: the node \"\" has no Body"},
        {R"([{"type": "Engine.SceneNode,Engine", "components": [{"type": "ResourcesTest.Wheel,ResourcesTests",
             "fields": {"target": {"node": "", "component": "Game.Nowhere,Game"}}}]}])",
         "Bad.json at $[0].components[0].fields.target: unknown type name \"Game.Nowhere,Game\""},
        {R"([{"type": "Engine.SceneNode,Engine", "components": [{"type": "Engine.Transform,Engine"}]}])",
         "Bad.json at $[0].components[0].type: the type Engine.Transform is not an added component"},
        // Nesting is refused past 512 levels, as the parse meets it, and node trees past 128.
        {std::string(512, '[') + std::string(512, ']'), "Bad.json at $[0]: an asset object was expected"},
        {std::string(1 << 20, '['), "Bad.json at line 1, column 513: bad JSON: nested deeper than 512 levels"},
        {NodeChain(128, R"(, "bogus": 1)"), ".children[0].bogus: a node has no such key"},
        {NodeChain(129), ": the node tree nests deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        // Shortened because one case is 1 << 20, or 1048576, characters long and would flood the
        // output of a failed check.
        SCOPED_TRACE(c.text.substr(0, 200));
        player.log().Clear();
        // Every case overwrites the same file. This works because a file that failed is not kept
        // as loaded, so the next LoadAll reads it again.
        Write("Bad", c.text);
        EXPECT_TRUE(Engine::Resources::LoadAll("Bad").empty());
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, c.logged))
            << (player.log().entries().empty() ? std::string("no log")
                                               : player.log().entries().back().message.substr(0, 300));
        EXPECT_FALSE(store().IsLoaded("Bad"));
    }
    // Loaded after all the failures, so it also shows that none of them left the store unable to
    // load a valid file.
    ASSERT_TRUE(Engine::Resources::Load<BikeItem>("Good"));
    EXPECT_EQ(Engine::Resources::Load<BikeItem>("Good")->count, 1);
}

// The Body node carries both a Wheel and a Body, so the component named in the reference decides
// which of the two the field gets.
TEST_F(MalformedDataTest, ANodeReferenceWithAComponentAndListsOfRecordsLoadAndClonesRemapThem) {
    // A field that takes any object would get the node itself from a bare node path.
    Write("Rig@Prefab", R"([{"type": "Engine.SceneNode,Engine", "name": "Rig",
        "components": [{"type": "ResourcesTest.Wheel,ResourcesTests",
                        "fields": {"target": {"node": "Body", "component": "ResourcesTest.Body,ResourcesTests"},
                                   "hub": {"node": "Body"},
                                   "tags": [{"label": "a", "target": {"node": "Body", "component": "ResourcesTest.Wheel,ResourcesTests"}},
                                            {"label": "b"}]}}],
        "children": [{"name": "Body", "components": [{"type": "ResourcesTest.Wheel,ResourcesTests"},
                                                     {"type": "ResourcesTest.Body,ResourcesTests"}]}]}])");
    const Ref<Engine::SceneNode> prefab = Engine::Resources::Load<Engine::SceneNode>("Rig@Prefab");
    ASSERT_TRUE(prefab) << (player.log().entries().empty() ? "" : player.log().entries().back().message);
    const Wheel* wheel = prefab->GetComponent<Wheel>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->target.get(), prefab->GetChildNode(0).GetComponent<Body>());
    // A list of records held by value gets its items filled in place, in order.
    ASSERT_EQ(wheel->tags.size(), 2u);
    EXPECT_EQ(wheel->tags[0].label, "a");
    EXPECT_EQ(wheel->tags[0].target.get(), prefab->GetChildNode(0).GetComponent<Wheel>());
    EXPECT_EQ(wheel->tags[1].label, "b");
    // The second record has no target key, so its reference stays empty and must not take over the
    // one from the record before it.
    EXPECT_FALSE(wheel->tags[1].target);
    Engine::SceneNode& clone = Engine::Object::Instantiate(*prefab);
    // Remapping has to reach into the records of the list as well: both the direct target and
    // tags[0].target must point into the clone, not back into the template.
    EXPECT_EQ(clone.GetComponent<Wheel>()->target.get(), clone.GetChildNode(0).GetComponent<Body>());
    ASSERT_EQ(clone.GetComponent<Wheel>()->tags.size(), 2u);
    EXPECT_EQ(clone.GetComponent<Wheel>()->tags[0].target.get(), clone.GetChildNode(0).GetComponent<Wheel>());
}

// Failure is counted per asset inside a file but spreads along references. Mixed keeps its
// material although the item beside it has true for an integer. Referrer has no error of its own,
// yet it fails because Cyclic, which refers back to it, has 1.5 where an integer belongs.
TEST_F(MalformedDataTest, OneBadAssetLeavesTheOthersOfItsFileAndWhatRefersToItFails) {
    Write("Mixed", R"([{"type": "Engine.Material,Engine", "name": "Kept"},
                       {"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"count": true}}])");
    Write("Referrer", R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"rival": "Cyclic"}}])");
    Write("Cyclic",
          R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"rival": "Referrer", "count": 1.5}}])");
    std::vector<Ref<Engine::Object>> mixed = Engine::Resources::LoadAll("Mixed");
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0]->name(), "Kept");
    EXPECT_FALSE(Engine::Resources::Load("Referrer"));
    EXPECT_FALSE(store().IsLoaded("Cyclic"));
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "Referrer: it refers to an asset that did not load"));
}

// Early is loaded synchronously while Late is only half loaded by an asynchronous request. The
// call can't hand out Early with a reference to an item that may still fail, so Late has to be
// settled first; its bad count then fails both, and its own request ends without an asset.
TEST_F(MalformedDataTest, AnAssetReferringToOneStillLoadingElsewhereFailsWithIt) {
    Write("Late", R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"count": "bad"}}])");
    Write("Early", R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"rival": "Late"}}])");
    auto late = Engine::Resources::LoadAsync<BikeItem>("Late");
    player.Step();  // the file of Late is open, its fields not yet set
    EXPECT_FALSE(Engine::Resources::Load<BikeItem>("Early"));
    EXPECT_FALSE(store().IsLoaded("Late"));
    player.Step();
    EXPECT_TRUE(late->isDone());
    EXPECT_FALSE(late->asset());
}

// Blob files are handled by the reader registered with the test types, which takes the size from
// the number of bytes and the name from the path.
TEST_F(MalformedDataTest, AKindInItsOwnFormatIsOneFileAndTwoFilesForOnePathAreAnError) {
    std::ofstream(root / "Sound.blob", std::ios::binary) << "12345";
    auto blob = Engine::Resources::Load<ResourcesTest::Blob>("Sound");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->size, 5u);
    EXPECT_EQ(blob->name(), "Sound");
    // An empty array is valid and would load nothing by itself, so the empty result proves little
    // here; the logged message is what shows that the clash was noticed.
    Write("Twice", "[]");
    std::ofstream(root / "Twice.blob", std::ios::binary) << "1";
    EXPECT_TRUE(Engine::Resources::LoadAll("Twice").empty());
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "more than one file holds \"Twice\""));
}

TEST_F(MalformedDataTest, TheDataRootComesFromTheEnvironmentWhenSet) {
    const char* previous = std::getenv(Engine::ResourceStore::kDataRootVariable);
    // The value is copied because the pointer from getenv may stop being valid once the variable
    // is changed. An empty optional means the variable was not set, which differs from being set
    // to an empty text. The checks that follow are EXPECT ones, which do not leave the test, so
    // the restore at the end is reached even when one fails.
    const std::optional<std::string> saved = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    ::unsetenv(Engine::ResourceStore::kDataRootVariable);
    EXPECT_NE(Engine::ResourceStore::DefaultDataRoot(), root);
    ::setenv(Engine::ResourceStore::kDataRootVariable, root.c_str(), 1);
    EXPECT_EQ(Engine::ResourceStore::DefaultDataRoot(), root);
    {
        Engine::TestPlayer pointed;  // its store starts at the root the variable names
        EXPECT_TRUE(Engine::Resources::Load<BikeItem>("Good"));
    }
    if (saved) {
        ::setenv(Engine::ResourceStore::kDataRootVariable, saved->c_str(), 1);
    } else {
        ::unsetenv(Engine::ResourceStore::kDataRootVariable);
    }
}

// How many error lines hold the text.
int32_t ErrorsHolding(Engine::TestPlayer& player, std::string_view text) {
    int32_t count = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        // Adds one for each matching entry, however often the text occurs within it. Entries of
        // other types don't count, even when they hold the text.
        count += entry.type == Engine::LogType::Error && entry.message.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A path without a file is remembered as missing, so a file written later stays unseen until one
// of three actions clears that memory. The same steps run once for each action.
TEST_F(MalformedDataTest, APathFoundEmptyStaysEmptyUntilTheStoreLooksAgain) {
    struct Case {
        const char* name;
        // The action that makes the store look for files again.
        std::function<void()> forget;
    };
    const std::vector<Case> cases{
        {"the same root set again", [this] { store().set_dataRoot(root); }},
        {"asked to", [this] { store().ForgetMissingPaths(); }},
        {"an unload",
         [this] {
             // An unload runs over several frames, so it is stepped to its end before the path is
             // tried again.
             auto release = Engine::Resources::UnloadUnusedAssets();
             while (!release->isDone()) player.Step();
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each round uses names of its own, such as Later0 and Referrer0, so what the store
        // remembers or has loaded from one round can't affect the next.
        const std::string later = "Later" + std::to_string(i);
        const std::string referrer = "Referrer" + std::to_string(i);
        Write(referrer,
              R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"rival": ")" + later + R"("}}])");
        player.log().Clear();
        // Each miss still says why, also when it is answered from memory.
        const std::string broken = "fields.rival: broken reference: no asset at \"" + later + "\"";
        EXPECT_FALSE(Engine::Resources::Load(referrer));
        EXPECT_FALSE(Engine::Resources::Load(referrer));
        // The first load finds the path missing and the second is answered from memory; each has
        // to log the broken reference once, which makes 2.
        EXPECT_EQ(ErrorsHolding(player, broken), 2);
        EXPECT_FALSE(Engine::Resources::Load(later));

        // A file added meanwhile is not seen until the store may see new files.
        Write(later, R"([{"type": "ResourcesTest.BikeItem,ResourcesTests", "fields": {"count": 3}}])");
        EXPECT_FALSE(Engine::Resources::Load(later));
        // The asynchronous way has to respect the same memory: the request completes, but without
        // an asset, although the file now exists.
        auto request = Engine::Resources::LoadAsync<BikeItem>(later);
        while (!request->isDone()) player.Step();
        EXPECT_FALSE(request->asset());

        cases[i].forget();
        Ref<BikeItem> found = Engine::Resources::Load<BikeItem>(later);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->count, 3);
        // The referrer failed twice before, yet it loads now with its file unchanged. Its failure
        // came from the missing path and was not remembered on its own.
        Ref<BikeItem> referring = Engine::Resources::Load<BikeItem>(referrer);
        ASSERT_TRUE(referring);
        EXPECT_EQ(referring->rival.get(), found.get());
    }
}

// Two rounds make the same two failing loads, so exactly 2 entries are expected for each message:
// one per call, neither dropped on the repeat nor logged twice.
TEST_F(MalformedDataTest, RefusedPathsAndTwoFilesForOnePathAreLoggedEveryTime) {
    Write("Twice", "[]");
    std::ofstream(root / "Twice.blob", std::ios::binary) << "1";
    player.log().Clear();
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(Engine::Resources::Load("../Good"));
        EXPECT_FALSE(Engine::Resources::Load("Twice"));
    }
    EXPECT_EQ(ErrorsHolding(player, "Resource path refused: \"../Good\": the path holds \"..\""), 2);
    EXPECT_EQ(ErrorsHolding(player, "Can't load \"Twice\": more than one file holds \"Twice\""), 2);
    // Errors are not remembered as misses: once one of the two files is gone, the path loads.
    std::filesystem::remove(root / "Twice.json");
    auto blob = Engine::Resources::Load<ResourcesTest::Blob>("Twice");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->size, 1u);
}

TEST_F(MalformedDataTest, FilesOverTheSizeLimitAreRefused) {
    // The valid file Good is far longer than 16 bytes, so its size is the one thing that can make
    // this load fail.
    store().set_maxFileSize(16);
    EXPECT_FALSE(Engine::Resources::Load("Good"));
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "is larger than 16 bytes"));
}

// Follows which loaded paths stay alive as handles are dropped one by one. A path survives an
// unload as long as some handle reaches it, directly or through the references of other assets.
TEST_F(ResourceStoreTest, ReleaseKeepsWhatHandlesReachAndFreesTheRest) {
    Ref<Engine::SceneNode> prefab = Engine::Resources::Load<Engine::SceneNode>("Items/Bikes/Bike01@Prefab");
    ASSERT_TRUE(prefab);  // its Body names Bike01, which names Bike02 and the text
    Engine::Resources::Load("Textures/Sky");
    // The five are the template, Bike01, Bike02, the text and the sky texture. The handle to the
    // texture was dropped at once, so that is the one the first unload may free.
    ASSERT_EQ(store().loadedCount(), 5u);

    auto release = Engine::Resources::UnloadUnusedAssets();
    std::vector<float> progress;
    for (int frame = 0; frame < 20 && !release->isDone(); ++frame) {
        player.Step();
        progress.push_back(release->progress());
    }
    ASSERT_TRUE(release->isDone());
    // More than two steps shows that the work was spread over frames and not done in one go.
    EXPECT_GT(progress.size(), 2u);
    EXPECT_EQ(release->releasedCount(), 1);
    EXPECT_FALSE(store().IsLoaded("Textures/Sky"));
    EXPECT_TRUE(store().IsLoaded("Items/Bikes/Bike02"));
    EXPECT_TRUE(prefab);

    // Without the handle the whole group goes, cycles and the template's own references included.
    Ref<BikeItem> bike = prefab->GetComponent<Body>()->item;
    // The item's handle was copied out first, so dropping the template leaves Bike01 held, and
    // through it Bike02 and the text.
    prefab.reset();
    release = Engine::Resources::UnloadUnusedAssets();
    while (!release->isDone()) player.Step();
    EXPECT_EQ(release->releasedCount(), 1);  // the template; the item is still held
    EXPECT_TRUE(store().IsLoaded("Items/Bikes/Bike01"));
    EXPECT_TRUE(store().IsLoaded("Texts/Readme"));
    bike.reset();
    release = Engine::Resources::UnloadUnusedAssets();
    while (!release->isDone()) player.Step();
    // Bike01, Bike02 and the text go together. The two items refer to each other, so merely
    // counting references would have kept both alive; what matters is whether a handle from
    // outside reaches them.
    EXPECT_EQ(release->releasedCount(), 3);
    EXPECT_EQ(store().loadedCount(), 0u);
    // Loading again makes new objects.
    EXPECT_TRUE(Engine::Resources::Load<BikeItem>("Items/Bikes/Bike01"));
}

}  // namespace ResourceStoreTests
