/*
 * Tests the job that dresses a bike part model: it picks a source material from the style or the
 * model's list, puts a copy on the renderer through MaterialInstance, and sets the style's texture
 * and the colours on that copy. The fixture writes small assets and style items, loads them, and
 * offers helpers that build a model and a job for it. Each test starts a job and inspects the
 * model afterwards, reading the copy with Dressed and the asset it came from with SourceName.
 * Failures are expected to show up in the log while the job still finishes.
 */
#include "bike/assembly/inti_bike_part_material_job.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/material_instance.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/bike_items.h"
#include "bike/support/part_items_fixture.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"

namespace IntiBikePartMaterialJobTests {

using namespace Corvel::Brolt;
using Engine::Color;
using Engine::Ref;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Styles Own (its own material "OwnPaint" and the texture T), Plain (the texture only) and
// Bare (nothing); materials M0, M1 and Shared.
class PartMaterialTest : public BikeTests::PartItemsTest {
protected:
    void SetUp() override {
        PartItemsTest::SetUp();
        for (const char* name : {"M0", "M1", "Shared"}) Material(name);
        Write("Textures/T.json",
              R"([{"type": "Engine.Texture2D,Engine", "name": "T", "fields": {"width": 2, "height": 2}}])");
        // Own and Plain share this text, so both styles lead to the same texture T.
        const std::string reference =
            R"([{"type": "Corvel.Brolt.ObjectRefInfo,Corvel.Brolt", "name": "Obj", "fields": {"target": "Textures/T"}}])";
        Item(kStyle, "Own");
        Write("Items/Own@Material.json",
              R"([{"type": "Engine.Material,Engine", "name": "OwnPaint", "fields": {"shader": "Standard"}}])");
        Write("Items/Own@Obj.json", reference);
        Item(kStyle, "Plain");
        Write("Items/Plain@Obj.json", reference);
        Item(kStyle, "Bare");
        // Comes after all the Item and Write calls, so that the jobs can look the finished styles
        // up by name.
        Load();
    }

    // A model node with a renderer (unless told otherwise) and the material paths.
    BikePartModel& Model(std::vector<std::string> materials, bool renderer = true) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Model");
        if (renderer) node.AddComponent<Engine::MeshRenderer>();
        BikePartModel& model = node.AddComponent<BikePartModel>();
        // Tests pass bare names; "M0" becomes "Materials/M0" here. The vector is the function's
        // own copy, so it can be changed in place and then moved into the model.
        for (std::string& path : materials) path = "Materials/" + path;
        model.materials = std::move(materials);
        model.useStyle = true;
        model.useColorStyle = true;
        return model;
    }
    // By default the job has no colours, uses the first material entry and loads immediately, so a
    // test need only name what it varies.
    std::shared_ptr<IntiBikePartMaterialJob> Job(BikePartModel& model, std::string_view style,
                                                 std::optional<std::vector<Color>> colors = std::nullopt,
                                                 int32_t materialIndex = 0, bool immediate = true) {
        return std::make_shared<IntiBikePartMaterialJob>(Ref<Engine::Behaviour>(&context), Ref<BikePartModel>(&model),
                                                         Corvel::DB::DBList::GetItem<BikePartStyleInfo>(style, true),
                                                         std::move(colors), materialIndex, immediate);
    }
    // Null when the job attached no MaterialInstance, so a test should assert the result before
    // using it.
    static Ref<Engine::Material> Dressed(const BikePartModel& model) {
        const MaterialInstance* instance = model.sceneNode().GetComponent<MaterialInstance>();
        return instance != nullptr ? instance->material() : Ref<Engine::Material>();
    }
    // An empty name stands both for a missing instance and for an instance without a source
    // material.
    static std::string SourceName(const BikePartModel& model) {
        const MaterialInstance* instance = model.sceneNode().GetComponent<MaterialInstance>();
        return instance != nullptr && instance->sourceMaterial() ? instance->sourceMaterial()->name() : "";
    }

    // Initialized while the fixture is constructed, before SetUp runs, so the base class must
    // already allow nodes to be created by then. It sits on a node of its own, so its
    // MaterialInstance is not the one the helpers find on a model.
    Engine::Behaviour& context = Engine::SceneNode::Create("Context").AddComponent<MaterialInstance>();
};

TEST_F(PartMaterialTest, TheStylesOwnMaterialWinsOverTheModelsList) {
    BikePartModel& model = Model({"M0"});
    auto job = Job(model, "Own");
    job->Start();
    ASSERT_TRUE(job->done());
    EXPECT_EQ(SourceName(model), "OwnPaint");
    const Ref<Engine::Material> dressed = Dressed(model);
    ASSERT_TRUE(dressed);
    // The renderer shows a copy, never the style's asset itself.
    EXPECT_NE(dressed.get(), Engine::Resources::Load<Engine::Material>("Items/Own@Material").get());
    // The renderer and the MaterialInstance must hold the same copy, otherwise later changes
    // through the instance would not be visible.
    EXPECT_EQ(model.modelRenderer()->sharedMaterial().get(), dressed.get());
    EXPECT_EQ(dressed->mainTexture().get(), Engine::Resources::Load<Engine::Texture>("Textures/T").get());
    EXPECT_FALSE(model.modelRenderer()->receiveShadows());
}

TEST_F(PartMaterialTest, TheLevelOfDetailPicksItsEntryOrTheLast) {
    struct Case {
        int32_t index;
        const char* source;
    };
    // With two entries, indices 0 and 1 pick their own, while 3 and -1 are out of range and both
    // fall back to the last, M1.
    for (const Case& c : {Case{0, "M0"}, Case{1, "M1"}, Case{3, "M1"}, Case{-1, "M1"}}) {
        BikePartModel& model = Model({"M0", "M1"});
        EXPECT_EQ(model.GetMaterialPath(c.index), std::string("Materials/") + c.source) << c.index;
        auto job = Job(model, "Plain", std::nullopt, c.index);
        job->Start();
        EXPECT_TRUE(job->done());
        EXPECT_EQ(SourceName(model), c.source) << c.index;
        EXPECT_EQ(model.LoadMaterial(c.index)->name(), c.source);
    }
    // Falling back to the last entry is normal behaviour and must not be logged as an error.
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
}

// Bare has no material and the model's list is empty, so the path is empty too. The job logs one
// error, still becomes done, and leaves the model without a MaterialInstance, even though colours
// were given.
TEST_F(PartMaterialTest, WithoutAnyMaterialTheJobReportsAndEnds) {
    BikePartModel& model = Model({});
    EXPECT_EQ(model.GetMaterialPath(0), "");
    auto job = Job(model, "Bare", std::vector<Color>{kRed});
    job->Start();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(Count(Engine::LogType::Error, "No material with path "), 1);
    EXPECT_EQ(model.sceneNode().GetComponent<MaterialInstance>(), nullptr);
}

TEST_F(PartMaterialTest, ColoursFillTheNumberedPropertiesOnlyWhenAsked) {
    for (const bool useColorStyle : {true, false}) {
        SCOPED_TRACE(useColorStyle);
        BikePartModel& model = Model({"M0"});
        model.useColorStyle = useColorStyle;
        // Colours are numbered from 1: entry 0, red, goes to _Color1 and entry 2, blue, to
        // _Color3.
        auto job = Job(model, "Plain", std::vector<Color>{kRed, kGreen, kBlue});
        job->Start();
        const Ref<Engine::Material> dressed = Dressed(model);
        ASSERT_TRUE(dressed);
        // With useColorStyle off the properties are not even created, so their absence is the
        // proof that the colours were skipped.
        EXPECT_EQ(dressed->HasProperty("_Color1"), useColorStyle);
        EXPECT_EQ(dressed->HasProperty("_Color3"), useColorStyle);
        if (useColorStyle) {
            EXPECT_EQ(dressed->GetColor("_Color1"), kRed);
            EXPECT_EQ(dressed->GetColor("_Color2"), kGreen);
            EXPECT_EQ(dressed->GetColor("_Color3"), kBlue);
        }
        // Three colours must touch exactly three properties: nothing before the first, nothing
        // past the last, and not the plain _Color.
        EXPECT_FALSE(dressed->HasProperty("_Color0"));
        EXPECT_FALSE(dressed->HasProperty("_Color4"));
        EXPECT_FALSE(dressed->HasProperty("_Color"));
    }
}

TEST_F(PartMaterialTest, ModelsSharingAMaterialGetCopiesOfTheirOwn) {
    BikePartModel& first = Model({"Shared"});
    BikePartModel& second = Model({"Shared"});
    // The temporary job is released at the end of the statement; that is enough here because an
    // immediate load finishes inside Start.
    Job(first, "Plain", std::vector<Color>{kRed})->Start();
    Job(second, "Plain", std::vector<Color>{kBlue})->Start();
    const Ref<Engine::Material> a = Dressed(first);
    const Ref<Engine::Material> b = Dressed(second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->GetColor("_Color1"), kRed);
    EXPECT_EQ(b->GetColor("_Color1"), kBlue);
    // The colours went to the copies only. Had a job written to the loaded asset, every model
    // using it would have changed colour.
    EXPECT_FALSE(Engine::Resources::Load<Engine::Material>("Materials/Shared")->HasProperty("_Color1"));
}

// A missing texture is not fatal, unlike a missing material: the job logs one error, then goes on
// with M0 from the model's list and sets the colours.
TEST_F(PartMaterialTest, AStyleWithoutTextureIsReportedAndTheColoursStillApply) {
    BikePartModel& model = Model({"M0"});
    auto job = Job(model, "Bare", std::vector<Color>{kGreen});
    job->Start();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(Count(Engine::LogType::Error, "Style Bare doesnt have a reference with texture"), 1);
    EXPECT_EQ(Dressed(model)->GetColor("_Color1"), kGreen);
    EXPECT_FALSE(Dressed(model)->mainTexture());
}

// Immediate loads of assets at hand finish inside Start; loads over frames finish later.
// Either way the job reports through `done` alone.
TEST_F(PartMaterialTest, TheJobIsDoneInsideStartWhenEverythingLoadsAtOnce) {
    for (const bool immediate : {true, false}) {
        SCOPED_TRACE(immediate);
        BikePartModel& model = Model({"M1"});
        auto job = Job(model, "Plain", std::vector<Color>{kRed}, 0, immediate);
        int32_t completed = 0;
        job->completed().Add([&] { ++completed; });
        EXPECT_TRUE(job->Start());
        EXPECT_EQ(job->done(), immediate);
        // The result is already true after Start, even when the load is still running, so it
        // cannot be used to tell that the job has finished; done can.
        EXPECT_TRUE(job->result());
        // Ten frames are the limit, so a job that never finishes fails the next check instead of
        // hanging the test.
        for (int32_t frame = 0; frame < 10 && !job->done(); ++frame) player.Step();
        EXPECT_TRUE(job->done());
        EXPECT_EQ(SourceName(model), "M1");
        EXPECT_EQ(Dressed(model)->GetColor("_Color1"), kRed);
        // The completed event is not raised by the job itself in either mode, so code that starts
        // a job directly has to poll done.
        EXPECT_EQ(completed, 0);
    }
}

TEST_F(PartMaterialTest, AModelWithoutRendererIsDoneAtOnce) {
    BikePartModel& model = Model({"M0"}, false);
    auto job = Job(model, "Plain");
    // Without a renderer there is nothing to dress, and the job says so before Start; starting it
    // anyway is allowed and ends at once with nothing attached.
    EXPECT_FALSE(job->NeedLoad());
    EXPECT_FALSE(model.hasRenderer());
    job->Start();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(model.sceneNode().GetComponent<MaterialInstance>(), nullptr);
}

}  // namespace IntiBikePartMaterialJobTests
