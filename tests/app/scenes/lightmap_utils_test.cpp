/*
 * Drives the lightmap code from three sides: direct AddLightmap calls, baked TemplateLightmapData
 * that applies itself when its node is activated, and TrackItemLightmaps pieces that load numbered
 * sub-assets of their item. All of them meet in the global LightmapSettings list, which is
 * searched for a texture before a new entry is appended. Renderers store only a position in that
 * list, so the tests seed it in a known order and then compare texture pointers, indices and
 * scale-offsets. Pieces load on the player's first step, or on a call of LoadLightmaps when they
 * are manual.
 */
#include "app/scenes/lightmap_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/db/db_resources.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/render/render_settings.h"

namespace LightmapUtilsTests {

using Corvel::Brolt::LightmapUtils;
using Corvel::Brolt::TemplateLightmapData;
using Corvel::Brolt::TrackItemLightmaps;
using Corvel::Brolt::TrackLightmapScaleSettings;
using Engine::LightmapData;
using Engine::LightmapSettings;
using Engine::Ref;
using Engine::Texture2D;
using Engine::Vector4;

// Each call creates a new texture object. The tests tell textures apart by pointer, so the 2x2
// size carries no meaning.
Ref<Texture2D> NewTexture() { return Ref<Texture2D>(&Texture2D::Create(2, 2)); }

// A renderer made here starts with index -1 and scale-offset (1, 1, 0, 0); later checks for an
// untouched renderer rely on these values.
Ref<Engine::Renderer> NewRenderer(std::string name = "Piece") {
    return Ref<Engine::Renderer>(&Engine::SceneNode::Create(std::move(name)).AddComponent<Engine::MeshRenderer>());
}

// Reads the list as pointers in list order, so that one comparison covers count, order and
// duplicates together.
std::vector<const Texture2D*> ListTextures() {
    std::vector<const Texture2D*> result;
    for (const LightmapData& entry : LightmapSettings::lightmaps()) result.push_back(entry.lightmapColor().get());
    return result;
}

// Replaces the whole list. An empty Ref still becomes an entry and takes up a position: {gone,
// none, kept} puts kept at index 2.
void SetList(const std::vector<Ref<Texture2D>>& textures) {
    std::vector<LightmapData> list;
    for (const Ref<Texture2D>& texture : textures) {
        LightmapData entry;
        entry.set_lightmapColor(texture);
        list.push_back(entry);
    }
    LightmapSettings::set_lightmaps(std::move(list));
}

class LightmapUtilsTest : public AppTests::ItemDataTest {};

TEST_F(LightmapUtilsTest, AddLightmapFindsOrAppendsAndAlwaysSetsTheScaleOffset) {
    const Ref<Texture2D> first = NewTexture();
    const Ref<Texture2D> second = NewTexture();
    SetList({first});
    const Ref<Engine::Renderer> renderer = NewRenderer();
    const Vector4 offset(0.5f, 0.25f, 0.1f, 0.2f);

    // No texture: the scale-offset is set all the same, the index stays.
    renderer->set_lightmapIndex(7);
    EXPECT_FALSE(LightmapUtils::AddLightmap(renderer, Ref<Texture2D>(), offset));
    // 7 is no position in the one-entry list, so reading it back shows that the call without a
    // texture wrote no index.
    EXPECT_EQ(renderer->lightmapIndex(), 7);
    EXPECT_EQ(renderer->lightmapScaleOffset(), offset);

    // From {first}, second is appended at 1, first is then found at 0, and second is found again
    // at 1. Three successful calls leave two entries.
    EXPECT_TRUE(LightmapUtils::AddLightmap(renderer, second, Vector4(1, 1, 0, 0)));
    EXPECT_EQ(renderer->lightmapIndex(), 1);
    EXPECT_TRUE(LightmapUtils::AddLightmap(renderer, first, offset));
    EXPECT_EQ(renderer->lightmapIndex(), 0);
    EXPECT_TRUE(LightmapUtils::AddLightmap(renderer, second, offset));
    EXPECT_EQ(renderer->lightmapIndex(), 1);
    EXPECT_EQ(ListTextures(), (std::vector<const Texture2D*>{first.get(), second.get()}));

    // Starts at 0 so that the 1 read below can only have come from the call.
    int32_t index = 0;
    Vector4 read;
    LightmapUtils::GetLightmapSettings(renderer, index, read);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(read, offset);
    // Unloading resets both values on the renderer: -1 for no lightmap, and (1, 1, 0, 0), which
    // scales by one and shifts by nothing.
    LightmapUtils::UnloadLightmap(renderer);
    LightmapUtils::GetLightmapSettings(renderer, index, read);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(read, Vector4(1, 1, 0, 0));
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 2u);  // unloading keeps the entry
    // A missing renderer throws, whereas a missing texture only returns false.
    EXPECT_THROW(LightmapUtils::AddLightmap(Ref<Engine::Renderer>(), first, offset), Engine::NullReferenceException);
}

TEST_F(LightmapUtilsTest, EntriesWithoutTextureKeepTheirPlacesSoRenderersStayPointedRight) {
    const Ref<Texture2D> gone = NewTexture();
    const Ref<Texture2D> kept = NewTexture();
    SetList({gone, Ref<Texture2D>(), kept});
    const Ref<Engine::Renderer> onKept = NewRenderer("OnKept");
    // The renderer knows nothing but the number 2. If adding a lightmap closed the gaps in front
    // of it, this number would silently mean another texture.
    onKept->set_lightmapIndex(2);
    // The list now holds both kinds of entry without a texture: one whose texture was destroyed
    // and one that never had any.
    Engine::Object::DestroyImmediate(gone);

    const Ref<Engine::Renderer> renderer = NewRenderer();
    // The search has to pass the two empty places and find kept at 2, not append it a second time.
    EXPECT_TRUE(LightmapUtils::AddLightmap(renderer, kept, Vector4(1, 1, 0, 0)));
    EXPECT_EQ(renderer->lightmapIndex(), 2);
    const Ref<Texture2D> added = NewTexture();
    EXPECT_TRUE(LightmapUtils::AddLightmap(renderer, added, Vector4(1, 1, 0, 0)));
    // A new texture goes to the end of the list, although places 0 and 1 have no texture and could
    // have been filled.
    EXPECT_EQ(renderer->lightmapIndex(), 3);
    const std::vector<LightmapData> list = LightmapSettings::lightmaps();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[static_cast<size_t>(onKept->lightmapIndex())].lightmapColor().get(), kept.get());
    EXPECT_EQ(list[3].lightmapColor().get(), added.get());
}

TEST_F(LightmapUtilsTest, TemplateLightmapsJoinTheListAndPointItsRenderers) {
    const Ref<Texture2D> known = NewTexture();
    const Ref<Texture2D> fresh = NewTexture();
    const Ref<Texture2D> twice = NewTexture();
    const Ref<Texture2D> other = NewTexture();
    SetList({other, known});
    // Differs from the mode in the template data below, so activation has to switch the mode and
    // log the change.
    LightmapSettings::set_lightmapsMode(Engine::LightmapsMode::NonDirectional);

    Engine::SceneNode& node = Engine::SceneNode::Create("Model");
    // The template applies its data when its node is activated, so the node stays inactive until
    // the mode, textures and renderers are all filled in.
    node.SetActive(false);
    const Ref<Engine::Renderer> a(&node.AddComponent<Engine::MeshRenderer>());
    const Ref<Engine::Renderer> b = NewRenderer("B");
    const Ref<Engine::Renderer> c = NewRenderer("C");
    const Ref<Engine::Renderer> untouched = NewRenderer("Untouched");
    auto& data = node.AddComponent<TemplateLightmapData>();
    data._lightmapsMode = Engine::LightmapsMode::CombinedDirectional;
    // Traced against {other, known}: fresh is appended at 2, known is found at 1, and the two
    // entries of twice are appended at 3 and 4. Template indices 0, 1, 2, 3 thus become list
    // indices 2, 1, 3, 4.
    data._lightmaps = {fresh, known, twice, twice};
    data._renderers = {{a, 1, Vector4(0.5f, 0.5f, 0, 0)},
                       {b, 0, Vector4(0.25f, 0.25f, 0.5f, 0)},
                       {c, 3, Vector4(1, 1, 0, 0)},
                       {untouched, 9, Vector4(2, 2, 2, 2)}};
    node.SetActive(true);

    EXPECT_EQ(Count(Engine::LogType::Warning, "Change lightmaps mode to CombinedDirectional"), 1);
    EXPECT_EQ(LightmapSettings::lightmapsMode(), Engine::LightmapsMode::CombinedDirectional);
    // The same texture twice, new to the list, gets an entry each time.
    EXPECT_EQ(ListTextures(),
              (std::vector<const Texture2D*>{other.get(), known.get(), fresh.get(), twice.get(), twice.get()}));
    EXPECT_EQ(a->lightmapIndex(), 1);
    EXPECT_EQ(a->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(b->lightmapIndex(), 2);
    EXPECT_EQ(b->lightmapScaleOffset(), Vector4(0.25f, 0.25f, 0.5f, 0));
    EXPECT_EQ(c->lightmapIndex(), 4);
    // Its template index 9 lies beyond the four textures, so the renderer is skipped and keeps its
    // initial index.
    EXPECT_EQ(untouched->lightmapIndex(), -1);

    // A second model baked in the same mode and with known textures adds nothing.
    Engine::SceneNode& second = Engine::SceneNode::Create("Second");
    second.SetActive(false);
    second.AddComponent<TemplateLightmapData>()._lightmapsMode = Engine::LightmapsMode::CombinedDirectional;
    second.GetComponent<TemplateLightmapData>()->_lightmaps = {known};
    second.SetActive(true);
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 5u);
    // The count covers the whole log, so staying at 1 shows that the second model logged no
    // warning: the mode already matched.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Change lightmaps mode to CombinedDirectional"), 1);
}

// Two digits are a minimum width, not a fixed one: 5 is padded to 05, while 123 is neither padded
// nor cut.
TEST(TrackItemLightmapsKey, IndexWithAtLeastTwoDigits) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Lightmap00"}, {5, "Lightmap05"}, {7, "Lightmap07"}, {12, "Lightmap12"}, {123, "Lightmap123"}};
    for (const auto& [index, key] : cases) EXPECT_EQ(TrackItemLightmaps::GetLightmapKey(index), key) << index;
}

// Writes item data as JSON text and builds pieces whose DBResource names one of those items. A
// piece reaches its lightmap textures through that item, not through references of its own.
class TrackItemLightmapsTest : public AppTests::ItemDataTest {
protected:
    // Track01 with lightmaps 5 and 123; Track02 sharing nothing.
    void WriteTracks() {
        WriteItem("Items/Track01", "AppTests.AlphaInfo,AppTests", "Track01");
        WriteItem("Items/Track02", "AppTests.AlphaInfo,AppTests", "Track02");
        for (const char* key : {"Lightmap05", "Lightmap123"}) {
            // A sub-asset is stored as the item's path, an @ and its key, so lightmap 5 of Track01
            // is found at Items/Track01@Lightmap05.
            Write(std::string("Items/Track01@") + key + ".json",
                  std::string(R"([{"type": "Engine.Texture2D,Engine", "name": ")") + key +
                      R"(", "fields": {"width": 4, "height": 4}}])");
        }
        // Piece looks items up by the names listed here, so the tests call WriteTracks before it.
        WriteLoader(R"([{"name": "Track01", "path": "Items/Track01", "guid": "g1"},
                        {"name": "Track02", "path": "Items/Track02", "guid": "g2"}])");
    }

    // A piece of the item with renderers at "Road" and "Side/Rail", not yet started.
    TrackItemLightmaps& Piece(const char* itemName, bool manual) {
        Engine::SceneNode& node = Engine::SceneNode::Create(itemName);
        node.AddComponent<Corvel::DB::DBResource>().set_item(Corvel::DB::DBList::GetItem(itemName).get());
        Engine::SceneNode& road = Engine::SceneNode::Create("Road");
        road.transform().SetParent(&node.transform());
        road.AddComponent<Engine::MeshRenderer>();
        Engine::SceneNode& side = Engine::SceneNode::Create("Side");
        side.transform().SetParent(&node.transform());
        Engine::SceneNode& rail = Engine::SceneNode::Create("Rail");
        rail.transform().SetParent(&side.transform());
        // The preset 9 tells two outcomes apart later: it survives a load that skips this
        // renderer, and turns to -1 when the piece is unloaded.
        rail.AddComponent<Engine::MeshRenderer>().set_lightmapIndex(9);
        // The node is already active, yet the fields can still be filled in afterwards, because
        // loading waits for the player's step or for LoadLightmaps.
        auto& lightmaps = node.AddComponent<TrackItemLightmaps>();
        lightmaps.manualLoading = manual;
        // One usable entry and three to be skipped: a negative index, a path with no node, and a
        // node with no renderer. A skipped entry must not load its texture into the list either,
        // so Side's 123 adds nothing.
        lightmaps.lightmaps = {{"Road", {}, 5, Vector4(0.5f, 0.5f, 0, 0)},
                               {"Side/Rail", {}, -1, Vector4(3, 3, 3, 3)},
                               {"Missing", {}, 5, Vector4(1, 1, 0, 0)},
                               {"Side", {}, 123, Vector4(1, 1, 0, 0)}};  // no renderer there
        return lightmaps;
    }
    // The path is relative to the piece, with slashes between levels. The result of Find is used
    // unchecked, so pass only paths that exist.
    static Engine::MeshRenderer* At(TrackItemLightmaps& piece, const char* path) {
        return piece.transform().Find(path)->GetComponent<Engine::MeshRenderer>();
    }
};

TEST_F(TrackItemLightmapsTest, TwoPiecesSharingALightmapGrowTheListByOne) {
    WriteTracks();
    // The seed takes index 0, so the right index for the piece's texture is 1. That can be
    // mistaken neither for a first position nor for the item's own number 5.
    SetList({NewTexture()});
    TrackItemLightmaps& first = Piece("Track01", false);
    TrackItemLightmaps& second = Piece("Track01", false);
    player.Step();

    // Both pieces start in the same step and ask for Lightmap05: one appends it at 1, the other
    // finds it there.
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 2u);
    for (TrackItemLightmaps* piece : {&first, &second}) {
        EXPECT_EQ(At(*piece, "Road")->lightmapIndex(), 1);
        EXPECT_EQ(At(*piece, "Road")->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0, 0));
        // A negative index leaves the renderer as it was.
        EXPECT_EQ(At(*piece, "Side/Rail")->lightmapIndex(), 9);
        EXPECT_EQ(At(*piece, "Side/Rail")->lightmapScaleOffset(), Vector4(1, 1, 0, 0));
    }
    EXPECT_EQ(LightmapSettings::lightmaps()[1].lightmapColor()->name(), "Lightmap05");
    // Entries whose path or renderer is missing are skipped without any message.
    EXPECT_TRUE(player.log().entries().empty());

    first.UnloadLightmaps();
    EXPECT_EQ(At(first, "Road")->lightmapIndex(), -1);
    // Unloading clears this renderer too, although loading passed over it: the entry's negative
    // index matters only when loading.
    EXPECT_EQ(At(first, "Side/Rail")->lightmapIndex(), -1);
    // The other piece still shows the shared texture, which is why unloading must leave the list
    // entry in place.
    EXPECT_EQ(At(second, "Road")->lightmapIndex(), 1);
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 2u);
}

TEST_F(TrackItemLightmapsTest, ManualPiecesWaitForLoadLightmapsAndReadTheThreeDigitKey) {
    WriteTracks();
    TrackItemLightmaps& piece = Piece("Track01", true);
    // Changed before the first step. Road now asks for Lightmap123, so a key cut to two digits
    // would find nothing.
    piece.lightmaps[0].lightmapIndex = 123;
    player.Step();
    EXPECT_EQ(At(piece, "Road")->lightmapIndex(), -1);
    // A step would have loaded an automatic piece; for a manual one neither the renderer nor the
    // list changes.
    EXPECT_TRUE(LightmapSettings::lightmaps().empty());

    piece.LoadLightmaps();
    ASSERT_EQ(LightmapSettings::lightmaps().size(), 1u);
    EXPECT_EQ(LightmapSettings::lightmaps()[0].lightmapColor()->name(), "Lightmap123");
    EXPECT_EQ(At(piece, "Road")->lightmapIndex(), 0);

    // A piece whose item has no such sub-asset only gets the scale-offset.
    TrackItemLightmaps& bare = Piece("Track02", true);
    bare.LoadLightmaps();
    // Track02 has no Lightmap05, so the outcome is that of AddLightmap without a texture: the
    // index stays and the list does not grow.
    EXPECT_EQ(At(bare, "Road")->lightmapIndex(), -1);
    EXPECT_EQ(At(bare, "Road")->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 1u);
}

TEST_F(TrackItemLightmapsTest, PiecesAndBakedTemplatesReadFromDataLightTheirClones) {
    WriteTracks();
    // The same kind of piece as Piece builds, but read from data and cloned, so the path Road has
    // to be resolved inside the clone.
    Write("Items/Track01@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Piece",
        "components": [
          {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": "Track01", "itemGuid": "g1"}}},
          {"type": "Corvel.Brolt.TrackItemLightmaps,Corvel.Brolt", "fields": {"lightmaps": [
            {"path": "Road", "lightmapIndex": 5, "lightmapOffsetScale": {"x": 0.5, "y": 0.5, "z": 0.25, "w": 0}}]}}],
        "children": [{"name": "Road", "components": [{"type": "Engine.MeshRenderer,Engine"}]}]}])");
    Write("Textures/Baked.json",
          R"([{"type": "Engine.Texture2D,Engine", "name": "Baked", "fields": {"width": 4, "height": 4}}])");
    // The second texture is named by its full path and is the asset the piece loads by key. Both
    // must yield the same texture object for the list search to match. The renderer is given by
    // node name and must end up as the clone's own Body.
    Write("Items/Track02@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Baked",
        "components": [{"type": "Corvel.Brolt.TemplateLightmapData,Corvel.Brolt", "fields": {
          "_lightmapsMode": "NonDirectional",
          "_lightmaps": ["Textures/Baked", "Items/Track01@Lightmap05"],
          "_renderers": [{"renderer": {"node": "Body"}, "lightmapIndex": 1,
                          "lightmapOffsetScale": {"x": 2, "y": 2, "z": 0, "w": 0}}]}}],
        "children": [{"name": "Body", "components": [{"type": "Engine.MeshRenderer,Engine"}]}]}])");
    // Equals the mode in the baked template, so no mode warning is logged and the log can be
    // checked for being empty at the end.
    LightmapSettings::set_lightmapsMode(Engine::LightmapsMode::NonDirectional);

    const Ref<Engine::SceneNode> piece =
        Corvel::DB::DBUtils::InstantiateTemplate(Corvel::DB::DBList::GetItem("Track01").get(), nullptr);
    ASSERT_TRUE(piece);
    // The piece must load before the template is cloned, because the order fixes the indices:
    // Lightmap05 takes 0 and Baked then follows at 1.
    player.Step();
    const Engine::MeshRenderer* road = piece->transform().Find("Road")->GetComponent<Engine::MeshRenderer>();
    EXPECT_EQ(road->lightmapIndex(), 0);
    EXPECT_EQ(road->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0.25f, 0));

    // The baked template's second texture is the piece's: it finds that entry.
    const Ref<Engine::SceneNode> baked =
        Corvel::DB::DBUtils::InstantiateTemplate(Corvel::DB::DBList::GetItem("Track02").get(), nullptr);
    ASSERT_TRUE(baked);
    const Engine::MeshRenderer* body = baked->transform().Find("Body")->GetComponent<Engine::MeshRenderer>();
    // Template index 1 means its second texture, Lightmap05, which sits at 0 in the list. No step
    // is needed here, since the template applies itself while it is being cloned.
    EXPECT_EQ(body->lightmapIndex(), 0);
    EXPECT_EQ(body->lightmapScaleOffset(), Vector4(2, 2, 0, 0));
    ASSERT_EQ(LightmapSettings::lightmaps().size(), 2u);
    EXPECT_EQ(LightmapSettings::lightmaps()[1].lightmapColor()->name(), "Baked");
    EXPECT_TRUE(player.log().entries().empty());
}

TEST(TrackLightmapScaleSettings, FirstEntryOfTheMaterialElseTheDefault) {
    Engine::TestPlayer player;
    const Ref<Engine::Material> asphalt(&Engine::Material::Create("Standard"));
    const Ref<Engine::Material> grass(&Engine::Material::Create("Standard"));
    auto& settings = Engine::SceneNode::Create("Settings").AddComponent<TrackLightmapScaleSettings>();
    settings.defaultScale = 0.75f;
    // The unset entry comes first, so a plain equality search for an empty material would return
    // 9. Asphalt is listed twice to show that the earlier scale, 2, wins over 3.
    settings.materials = {{Ref<Engine::Material>(), 9}, {asphalt, 2}, {asphalt, 3}};
    EXPECT_FLOAT_EQ(settings.GetScale(asphalt), 2);
    EXPECT_FLOAT_EQ(settings.GetScale(grass), 0.75f);
    EXPECT_FLOAT_EQ(settings.GetScale(Ref<Engine::Material>()), 0.75f);  // an unset entry never matches
}

}  // namespace LightmapUtilsTests
