/*
 * Checks how a track builder turns a level string such as "a|b|c" into a row of cloned pieces. The
 * first fixture gives a scene-based builder its templates directly; the second writes data items
 * and lets a database-based builder choose them by the active scene's name. Either way a test
 * calls CreateTrack and then reads generatedItems, the transform's children, the log and a counter
 * raised by the static trackReady event. Templates must be listed before the builder's node is
 * activated, and data items must be loaded before their builder is created.
 */
#include "race/track/track_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/jobs/async_job_utils.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/core/wait_instruction.h"
#include "race/support/race_test_support.h"
#include "race/track/ride_scene_info.h"
#include "race/track/track_db_items.h"
#include "race/track/track_item_base.h"
#include "race/track/track_item_utils.h"
#include "race/track/track_scene_items.h"
#include "race/track/track_scene_object_info.h"

namespace TrackBuilderTests {

using Corvel::Brolt::ITrackItem;
using Corvel::Brolt::TrackBase;
using Corvel::Brolt::TrackDBItems;
using Corvel::Brolt::TrackItemBase;
using Corvel::Brolt::TrackItemCustom;
using Corvel::Brolt::TrackItemUtils;
using Corvel::Brolt::TrackSceneItems;
using Engine::LogType;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;
using Names = std::vector<std::string>;

class TrackBuilderTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        TrackBase::trackReady.Clear();
        // The handler captures this, but the event is static and outlives the fixture. The Clear
        // in TearDown keeps a later build from counting into a destroyed object.
        TrackBase::trackReady.Add([this](TrackBase&) { ++ready; });
    }
    void TearDown() override {
        TrackBase::trackReady.Clear();
        RaceTest::TearDown();
    }

    // A scene template: a custom piece from (0, 0, 0) to (0, 1, length), placed off the track.
    static TrackItemCustom& Template(const std::string& name, float length, int32_t slowModules = 0) {
        SceneNode& node = SceneNode::Create(name);
        // The template stands far from any track position used here, so a clone that was not moved
        // into the chain would fail ExpectChained.
        node.transform().set_position(Vector3(50, 50, 50));
        TrackItemCustom& piece = node.AddComponent<TrackItemCustom>();
        piece.endPoint = Vector3(0, 1, length);
        // Each SlowModule makes cloning the piece take longer; with none, a whole track builds
        // without noticeable delay.
        for (int32_t i = 0; i < slowModules; ++i) node.AddComponent<RaceTests::SlowModule>();
        return piece;
    }
    // A scene builder over middle pieces a (10), b (20) and c (30); `slow` makes each clone
    // take 20 ms of real time, so that a stepped build yields after every piece.
    TrackSceneItems& SceneBuilder(bool slow = false) {
        SceneNode& node = SceneNode::Create("Track");
        // The node stays inactive while the list is filled, so the builder's activation finds its
        // templates already there. Activating first would let it start with an empty list.
        node.SetActive(false);
        TrackSceneItems& builder = node.AddComponent<TrackSceneItems>();
        // The first element alone names std::pair; the list's type is deduced from it and the
        // braced entries after it convert to that type.
        for (const auto& [name, length] : {std::pair{"a", 10.0f}, {"b", 20.0f}, {"c", 30.0f}}) {
            builder.items_.emplace_back(&Template(name, length, slow ? 2 : 0));
        }
        node.SetActive(true);
        return builder;
    }
    // Reads the builder's own list in track order. A clone carries its template's node name
    // without a suffix, so the result can be compared with the level string's entries.
    static Names CloneNames(const TrackBase& builder) {
        Names names;
        for (const Ref<ITrackItem>& item : builder.generatedItems()) names.push_back(item->sceneNode().name());
        return names;
    }
    // Reads the scene hierarchy instead of the builder's list, so a clone that the builder has
    // forgotten but left attached still shows up.
    static Names ChildNames(const TrackBase& builder) {
        Names names;
        for (int32_t i = 0; i < builder.transform().childCount(); ++i) {
            names.push_back(builder.transform().GetChild(i).sceneNode().name());
        }
        return names;
    }
    // Checks that each piece hangs under the builder, is active, and starts where the one before
    // it ends.
    static void ExpectChained(const TrackBase& builder) {
        const auto& items = builder.generatedItems();
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i]->transform().parent(), &builder.transform());
            EXPECT_TRUE(items[i]->sceneNode().activeInHierarchy());
            const Vector3 start = TrackItemUtils::GetStartPoint(*items[i]);
            // The first piece has no predecessor: it must start at the builder's x and z, while
            // its height is compared with itself and so left open. For a builder at (4, 0, 7) the
            // start must be (4, any, 7).
            const Vector3 expected =
                i == 0 ? Vector3(builder.transform().position().x, start.y, builder.transform().position().z)
                       : TrackItemUtils::GetEndPoint(*items[i - 1]);
            EXPECT_NEAR(Vector3::Distance(start, expected), 0.0f, 1e-4f);
        }
    }
    // The count covers the whole log of the test, so a loop over several builds must compare
    // differences.
    int32_t Warnings() { return static_cast<int32_t>(player.log().Count(LogType::Warning)); }

    int32_t ready = 0;
};

TEST_F(TrackBuilderTest, LevelStringsBuildTheirNamedPiecesChainedInOrder) {
    struct Row {
        const char* text;
        int32_t warnings;
        Names clones;
    };
    // A string with n bars has n + 1 entries and each empty entry costs a warning: "a||c" warns
    // once, "|c|" twice, and "" once because it is one empty entry. "A" is unknown because names
    // are case-sensitive. A repeated name gives a separate clone each time.
    const Row rows[] = {
        {"a|b|c", 0, {"a", "b", "c"}}, {"a||c", 1, {"a", "c"}}, {"", 1, {}}, {"A", 1, {}},
        {"a|a|a", 0, {"a", "a", "a"}}, {"|c|", 2, {"c"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TrackSceneItems& builder = SceneBuilder();
        builder.transform().set_position(Vector3(4, 0, 7));
        const int32_t warnings = Warnings();
        const int32_t readyBefore = ready;
        // With true the build is finished when the call returns, so the checks below need no
        // player step.
        builder.CreateTrack(std::string(row.text), true);
        EXPECT_EQ(Warnings() - warnings, row.warnings);
        EXPECT_EQ(CloneNames(builder), row.clones);
        EXPECT_TRUE(builder.isReady());
        EXPECT_EQ(ready - readyBefore, 1);
        ExpectChained(builder);
        // Every clone is its own node, none of them a template.
        for (const Ref<ITrackItem>& item : builder.generatedItems()) {
            for (const Ref<TrackItemBase>& piece : builder.items()) EXPECT_NE(&item->sceneNode(), &piece->sceneNode());
        }
        // Destroy takes effect with the following step. Without both, the builder and its clones
        // would still be in the scene when the next row makes its own.
        Engine::Object::Destroy(Ref<Engine::Object>(&builder.sceneNode()));
        player.Step();
    }
    EXPECT_EQ(Count(LogType::Warning, "Unknown item \"A\""), 1);
    // Sum over the rows: one from "a||c", one from "" and two from "|c|".
    EXPECT_EQ(Count(LogType::Warning, "Unknown item \"\""), 4);
}

TEST_F(TrackBuilderTest, TheTrackLengthIsLoggedAndABuildReplacesTheLastOnesClones) {
    TrackSceneItems& builder = SceneBuilder();
    builder.CreateTrack(std::string("a|b|c|a|b|c|a|b"), true);
    // Two rounds of 10 + 20 + 30 plus 10 + 20 make 150. Each template also rises by 1, which does
    // not count: length is measured along z only.
    EXPECT_EQ(Count(LogType::Log, "Track length: 150.000m"), 1);
    builder.CreateTrack(std::string("c|b"), true);
    EXPECT_EQ(Count(LogType::Log, "Track length: 50.000m"), 1);
    EXPECT_EQ(CloneNames(builder), (Names{"c", "b"}));
    // Checked before any step: the clones of the first build must have left the hierarchy by the
    // time the second CreateTrack returns, not a frame later.
    EXPECT_EQ(ChildNames(builder), (Names{"c", "b"}));
    player.Step();
    // Three templates and the two clones of the second build. The templates are hidden, so the
    // search has to include inactive objects.
    EXPECT_EQ(static_cast<int32_t>(Engine::SceneManager::FindObjectsOfType<TrackItemCustom>(true).size()), 3 + 2);
    EXPECT_EQ(ready, 2);
}

TEST_F(TrackBuilderTest, SceneTemplatesAreHiddenAndTheLaterOfTwoNamesakesWins) {
    SceneNode& node = SceneNode::Create("Track");
    node.SetActive(false);
    TrackSceneItems& builder = node.AddComponent<TrackSceneItems>();
    // The middle piece and the start share a name but differ in length, 10 against 20, so the
    // length of a clone tells which template it came from.
    TrackItemCustom& middle = Template("same", 10);
    TrackItemCustom& start = Template("same", 20);
    TrackItemCustom& finish = Template("end", 30);
    builder.items_.emplace_back(&middle);
    builder.starts_.emplace_back(&start);
    builder.finishes_.emplace_back(&finish);
    node.SetActive(true);
    // The middle piece lost its name to the start and was not hidden; the two templates that can
    // be looked up were.
    EXPECT_TRUE(middle.sceneNode().activeSelf());
    EXPECT_FALSE(start.sceneNode().activeSelf());
    EXPECT_FALSE(finish.sceneNode().activeSelf());
    // The lookup returns the template itself, not a clone, and compares names with case.
    EXPECT_EQ(builder.GetTrackItem("same"), &start);
    EXPECT_EQ(builder.GetTrackItem("Same"), nullptr);

    builder.CreateTrack(std::string("same|end"), true);
    ASSERT_EQ(builder.generatedItems().size(), 2u);
    EXPECT_FLOAT_EQ(builder.generatedItems()[0]->length(), 20.0f);
    // The clones come from inactive templates, so the builder has to activate them itself.
    EXPECT_TRUE(builder.generatedItems()[0]->sceneNode().activeSelf());
    EXPECT_TRUE(builder.generatedItems()[1]->sceneNode().activeSelf());
    ASSERT_EQ(builder.LoadTrackStarts().size(), 1u);
    EXPECT_EQ(builder.LoadTrackStarts()[0], &start);
    // The displaced piece is gone from the lookup by name but remains in the list it was entered
    // in.
    EXPECT_EQ(builder.LoadTrackItems()[0], &middle);
    EXPECT_EQ(builder.LoadTrackFinishes()[0], &finish);
}

TEST_F(TrackBuilderTest, ASteppedBuildIsReadyWhenItsJobEnds) {
    TrackSceneItems& builder = SceneBuilder(true);
    const std::shared_ptr<Engine::WaitInstruction> wait = builder.CreateTrack(std::string("a|b|c"), false);
    ASSERT_NE(wait, nullptr);
    int32_t frames = 0;
    // The frame limit ends the loop if the job never finishes; the isReady check after it then
    // fails instead of the test hanging.
    while (wait->keepWaiting() && frames < 100) {
        EXPECT_FALSE(builder.isReady());
        EXPECT_EQ(ready, 0);
        player.Step();
        ++frames;
    }
    // The first piece is cloned inside CreateTrack. Two slow pieces are left, and a frame takes
    // one of them, which gives at least two frames.
    EXPECT_GE(frames, 2);
    EXPECT_TRUE(builder.isReady());
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(CloneNames(builder), (Names{"a", "b", "c"}));

    const std::shared_ptr<Engine::WaitInstruction> now = builder.CreateTrack(std::string("b"), true);
    // A build done at once still returns a wait object, one that is already over, so callers can
    // treat both modes alike.
    EXPECT_FALSE(now->keepWaiting());
    EXPECT_TRUE(builder.isReady());
}

TEST_F(TrackBuilderTest, ANewBuildStopsTheRunningOneAndDestroysItsClones) {
    TrackSceneItems& builder = SceneBuilder(true);
    const std::shared_ptr<Engine::WaitInstruction> first = builder.CreateTrack(std::string("a|b|c"), false);
    ASSERT_FALSE(builder.isReady());
    // The first piece exists before any step, so the second build has a clone to remove and a
    // running job to stop.
    ASSERT_EQ(CloneNames(builder), (Names{"a"}));
    ASSERT_TRUE(first->keepWaiting());
    const std::shared_ptr<Engine::WaitInstruction> second = builder.CreateTrack(std::string("c"), true);
    EXPECT_EQ(CloneNames(builder), (Names{"c"}));
    EXPECT_EQ(ChildNames(builder), (Names{"c"}));
    // The stopped build's wait is released, and its job tells that it was stopped.
    EXPECT_FALSE(first->keepWaiting());
    EXPECT_FALSE(second->keepWaiting());
    // Follows a wait to its job and asks for the failure interface. The result is null if the wait
    // is no JobWait or the job is no IFailableJob, which is why each use is preceded by an
    // ASSERT_NE.
    const auto outcome = [](const std::shared_ptr<Engine::WaitInstruction>& wait) {
        const auto* jobWait = dynamic_cast<const Corvel::Jobs::AsyncJobUtils::JobWait*>(wait.get());
        return jobWait != nullptr ? dynamic_cast<const Corvel::Jobs::IFailableJob*>(jobWait->job().get()) : nullptr;
    };
    ASSERT_NE(outcome(first), nullptr);
    EXPECT_TRUE(outcome(first)->failed());
    EXPECT_EQ(outcome(first)->failureReason(), "Stopped by a newer build");
    ASSERT_NE(outcome(second), nullptr);
    EXPECT_FALSE(outcome(second)->failed());
    // Ten frames are more than the two remaining slow pieces would need, so a stopped job that
    // still ran would show itself here.
    for (int32_t i = 0; i < 10; ++i) player.Step();
    EXPECT_FALSE(first->keepWaiting());
    // The first build never goes on: no more clones, one ready.
    EXPECT_EQ(CloneNames(builder), (Names{"c"}));
    EXPECT_EQ(ChildNames(builder), (Names{"c"}));
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(Count(LogType::Log, "Track length: 30.000m"), 1);
    // 60 is the length of a, b and c together, which the first build would have logged had it
    // reached its end.
    EXPECT_EQ(Count(LogType::Log, "Track length: 60.000m"), 0);
}

TEST_F(TrackBuilderTest, AnOverlongLevelStringIsRefusedAndBuildsAnEmptyReadyTrack) {
    struct Row {
        std::string text;
        const char* error;  // none: built
    };
    // 1025 entries of one letter with 1024 bars are 2049 characters, far below the length limit,
    // so this string can be refused for its number of entries alone.
    std::string entries1025 = "a";
    for (int32_t i = 1; i < 1025; ++i) entries1025 += "|a";
    // The first row has 65537 characters but a single entry and trips the length limit alone. The
    // last drops the leading "a|" to leave 1024 entries, the largest number accepted.
    const Row rows[] = {
        {std::string(64 * 1024 + 1, 'a'), "Track string too long (1 entries)"},
        {entries1025, "Track string too long (1025 entries)"},
        {entries1025.substr(2), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.size());
        TrackSceneItems& builder = SceneBuilder();
        const int32_t readyBefore = ready;
        const int32_t warnings = Warnings();
        builder.CreateTrack(row.text, true);
        // A refused string still ends in a ready track with one event, so code that waits for the
        // track is not left waiting.
        EXPECT_TRUE(builder.isReady());
        EXPECT_EQ(ready - readyBefore, 1);
        if (row.error != nullptr) {
            EXPECT_EQ(Count(LogType::Error, row.error), 1);
            EXPECT_TRUE(builder.generatedItems().empty());
            // No unknown-item warning appears, although the long run of letters names no piece:
            // the string is refused before its entries are looked up.
            EXPECT_EQ(Warnings(), warnings);
        } else {
            EXPECT_EQ(builder.generatedItems().size(), 1024u);
        }
        Engine::Object::Destroy(Ref<Engine::Object>(&builder.sceneNode()));
        player.Step();
    }
}

TEST_F(TrackBuilderTest, ParseTrackKeepsEveryEntryInOrder) {
    struct Row {
        const char* text;
        Names entries;
    };
    // Splitting neither trims spaces nor drops empty entries. An empty string therefore yields one
    // empty entry, the source of the single warning such a level string causes.
    const Row rows[] = {{"a|b", {"a", "b"}}, {"", {""}}, {"|", {"", ""}}, {" a |b", {" a ", "b"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TrackBase::ParseTrack(row.text).ToVector(), row.entries);
    }
}

// Data items of a scene "Race1": starts, middle pieces and finishes with templates.
class TrackDBItemsTest : public TrackBuilderTest {
protected:
    // Writes a data item and, beside it, the prefab it stands for, and remembers the path. The
    // builder can find neither until Load has written the list. The prefab's node is named
    // differently from the item, so a lookup that used the node's name would fail.
    void Piece(const std::string& name, const std::string& type, const std::string& trackName, float length,
               const std::string& scene = "Race1") {
        const std::string path = "Pieces/" + name;
        WriteItem(path, "Corvel.Brolt.TrackSceneObjectInfo,Corvel.Brolt", name,
                  R"({"sceneInfo": "Scenes/)" + scene + R"(", "objectType": ")" + type + R"(", "trackItemName": ")" +
                      trackName + R"(", "trackItemLength": )" + std::to_string(length) + "}");
        Write(path + "@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name +
                                         R"(Node", "components": [{"type": "Corvel.Brolt.TrackItemCustom,Corvel.Brolt",
                  "fields": {"endPoint": {"x": 0, "y": 0, "z": )" +
                                         std::to_string(length) + "}}}]}]");
        listed_.push_back(path);
    }
    void Load() {
        WriteItem("Scenes/Race1", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "Race1");
        WriteItem("Scenes/Race2", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "Race2");
        // The scene items go to the front of the list, before the pieces that refer to them by
        // path.
        listed_.insert(listed_.begin(), {"Scenes/Race1", "Scenes/Race2"});
        WriteItems();
    }
    // The scene has to be active before the component is added, since the builder takes the
    // scene's name when it starts.
    static TrackDBItems& Builder(const char* scene) {
        Engine::SceneManager::SetActiveScene(Engine::SceneManager::CreateScene(scene));
        return SceneNode::Create("Track").AddComponent<TrackDBItems>();
    }
};

TEST_F(TrackDBItemsTest, TheCatalogueIsTheScenesObjectsUnderTheirNamesTheLastEnteredWinning) {
    // The three pieces named "dup" are written finish first and start last. The finish wins below,
    // so the winner depends on the kind of piece and not on the order of the list.
    Piece("Finish1", "TrackFinsih", "dup", 3);
    Piece("Middle1", "TrackItem", "dup", 2);
    Piece("Start1", "TrackStart", "dup", 1);
    Piece("Unnamed", "TrackItem", "", 4);
    Piece("Other", "TrackItem", "other", 5, "Race2");
    Piece("Back", "TrackBackground", "back", 6);
    Load();
    TrackDBItems& builder = Builder("Race1");
    // Two names remain of six pieces: the three called "dup" share one, "Unnamed" is entered under
    // its item's name, one piece belongs to Race2 and one is a background.
    EXPECT_EQ(builder.sceneObjects.Count(), 2);
    builder.CreateTrack(std::string("dup|Unnamed|other|back"), true);
    ASSERT_EQ(builder.generatedItems().size(), 2u);
    // Finishes are entered after middle pieces, middle pieces after starts.
    EXPECT_FLOAT_EQ(builder.generatedItems()[0]->length(), 3.0f);
    EXPECT_FLOAT_EQ(builder.generatedItems()[1]->length(), 4.0f);
    EXPECT_EQ(Count(LogType::Warning, "Unknown item \"other\""), 1);
    EXPECT_EQ(Count(LogType::Warning, "Unknown item \"back\""), 1);
    EXPECT_EQ(builder.LoadTrackStarts().size(), 1u);
    EXPECT_EQ(builder.LoadTrackItems().size(), 2u);
    EXPECT_EQ(builder.LoadTrackFinishes().size(), 1u);
    // The list holds the piece as the data has it, with an empty name; the fallback to the item's
    // name applies to the catalogue's key alone.
    EXPECT_EQ(builder.LoadTrackItems()[1]->itemName(), "");
}

TEST_F(TrackDBItemsTest, WithoutASceneItemTheErrorIsLoggedAndEveryNameIsUnknown) {
    Piece("Middle1", "TrackItem", "a", 2);
    Load();
    TrackDBItems& builder = Builder("Elsewhere");
    EXPECT_EQ(Count(LogType::Error, "No scene info with name \"Elsewhere\""), 1);
    // The piece exists but belongs to Race1. With no scene item the catalogue is empty, and the
    // build still ends ready.
    builder.CreateTrack(std::string("a"), true);
    EXPECT_TRUE(builder.generatedItems().empty());
    EXPECT_TRUE(builder.isReady());
}

}  // namespace TrackBuilderTests
