/*
 * Checks textures, and the materials, meshes and sprites loaded beside them, both made in code and
 * read from a data folder. The PNG tests encode a small known pattern and decode it again, whole
 * or damaged. The loading tests write PNG and JSON files into a temporary folder, make it the data
 * root, load by path without extension, and remove the folder at the end. Bad data is expected to
 * give an empty reference or false, and a bad sprite made in code an exception.
 */
#include "engine/render/texture2d.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"

namespace {

using Engine::Color32;
using Engine::Texture2D;

class Texture2DTest : public ::testing::Test {
protected:
    // Runs before each test, so the type names in the JSON files can be resolved when they are
    // loaded.
    void SetUp() override { Engine::Reflect::RegisterEngineTypes(); }
    Engine::TestPlayer player;
};

// Six pixels for a 3 by 2 texture, row by row from the bottom. The colours differ and the alphas
// include 0, so swapped rows, lost alpha or colour dropped from clear pixels would all show.
std::vector<Color32> Pattern() {
    return {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}, {255, 255, 255, 255}, {1, 2, 3, 4}};
}

TEST_F(Texture2DTest, PngRoundTripKeepsSizePixelsAndRowOrder) {
    Texture2D& source = Texture2D::Create(3, 2);
    source.SetPixels32(Pattern());
    const std::vector<uint8_t> png = source.EncodeToPNG();
    // A PNG starts with an eight-byte signature, whose first two bytes are checked next. The
    // assertion also guards that indexing.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[0], 0x89);
    EXPECT_EQ(png[1], 'P');

    // Starts with another size and a format without alpha, so the checks below pass only if
    // loading replaces both.
    Texture2D& copy = Texture2D::Create(1, 1, Engine::TextureFormat::RGB24);
    ASSERT_TRUE(copy.LoadImage(png));
    EXPECT_EQ(copy.width(), 3);
    EXPECT_EQ(copy.height(), 2);
    EXPECT_EQ(copy.format(), Engine::TextureFormat::RGBA32);
    const std::vector<Color32> pixels = copy.GetPixels32();
    const std::vector<Color32> expected = Pattern();
    ASSERT_EQ(pixels.size(), expected.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(pixels[i], expected[i]) << "pixel " << i;
    }
    // Row 0 is the bottom row: the pixel at (0, 1) is the fourth one given.
    EXPECT_EQ(Color32(copy.GetPixel(0, 1)), (Color32{10, 20, 30, 40}));
}

TEST_F(Texture2DTest, MalformedPngIsRefusedAndLeavesTheTexture) {
    Texture2D& source = Texture2D::Create(3, 2);
    source.SetPixels32(Pattern());
    const std::vector<uint8_t> png = source.EncodeToPNG();
    std::vector<uint8_t> corrupt = png;
    // The signature and header chunk take the first 33 bytes and the closing IEND chunk the last
    // 12, so both stay whole. XOR with a nonzero value changes each byte it touches.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;  // scrambled image data
    std::vector<uint8_t> hugeHeader = png;
    // Byte 16 follows the 8-byte signature and the chunk's 4-byte length and 4-byte type, so it is
    // the top byte of the big-endian width. The width goes from 3 to 0x7F000003.
    hugeHeader[16] = 0x7F;  // width 2^31-ish in the header
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
        std::vector<uint8_t>(png.begin(), png.begin() + 30),  // cut inside the header chunk
        std::vector<uint8_t>(png.begin(), png.end() - 20),    // cut inside the data
        corrupt,
        hugeHeader,
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // A new target for each case, with a size unlike the source's and one marked pixel, so a
        // load that fails halfway can't go unnoticed or affect the next case.
        Texture2D& target = Texture2D::Create(4, 4);
        target.SetPixel(1, 1, Engine::Color::red);
        EXPECT_FALSE(target.LoadImage(cases[i]));
        EXPECT_EQ(target.width(), 4);
        EXPECT_EQ(target.height(), 4);
        EXPECT_EQ(Color32(target.GetPixel(1, 1)), (Color32{255, 0, 0, 255}));
    }
}

TEST_F(Texture2DTest, PngTexturesMaterialsAndMeshesLoadFromDataAndBadOnesDoNot) {
    // The prefix, the seed and the fixture's address together keep this folder apart from those of
    // the other tests.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("render-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(root / "Textures");
    Texture2D& source = Texture2D::Create(3, 2);
    source.SetPixels32(Pattern());
    const std::vector<uint8_t> png = source.EncodeToPNG();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it. Binary mode keeps the bytes from newline translation.
    std::ofstream(root / "Textures/Flag.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(root / "Textures/Broken.png", std::ios::binary) << "broken";
    // The texture is named by its path under the data root, without the extension, just as Load()
    // is given it.
    std::ofstream(root / "Mud.json") << R"([{"type": "Engine.Material,Engine", "name": "Mud", "fields": {
        "shader": "Custom/Mud", "renderQueue": 2450, "keywords": ["_DETAIL"],
        "colors": [{"name": "_Color", "value": {"r": 0.5, "g": 0.25, "b": 0, "a": 1}}],
        "floats": [{"name": "_Glossiness", "value": 0.75}],
        "textures": [{"name": "_MainTex", "texture": "Textures/Flag", "offset": {"x": 0.5, "y": 0},
                      "scale": {"x": 2, "y": 2}}]}}])";
    // Gives no bounds, so those checked later have to be worked out from the vertices.
    std::ofstream(root / "Ramp.json") << R"([{"type": "Engine.Mesh,Engine", "name": "Ramp", "fields": {
        "vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 1, "z": 2}, {"x": 4, "y": 0, "z": 0}],
        "subMeshes": [{"triangles": [0, 1, 2]}]}}])";
    // Triangle indices 1 and 2 point past the single vertex, which is why this mesh must not load.
    std::ofstream(root / "BadRamp.json") << R"([{"type": "Engine.Mesh,Engine", "name": "BadRamp", "fields": {
        "vertices": [{"x": 0, "y": 0, "z": 0}], "subMeshes": [{"triangles": [0, 1, 2]}]}}])";
    player.context().resources().set_dataRoot(root);

    Engine::Ref<Texture2D> flag = Engine::Resources::Load<Texture2D>("Textures/Flag");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->name(), "Flag");
    EXPECT_EQ(flag->GetPixels32(), Pattern());
    EXPECT_FALSE(Engine::Resources::Load<Texture2D>("Textures/Broken"));

    Engine::Ref<Engine::Material> mud = Engine::Resources::Load<Engine::Material>("Mud");
    ASSERT_TRUE(mud);
    EXPECT_EQ(mud->shaderName(), "Custom/Mud");
    EXPECT_EQ(mud->renderQueue(), 2450);
    EXPECT_TRUE(mud->IsKeywordEnabled("_DETAIL"));
    EXPECT_EQ(mud->color(), Engine::Color(0.5f, 0.25f, 0, 1));
    EXPECT_FLOAT_EQ(mud->GetFloat("_Glossiness"), 0.75f);
    // Compares addresses: the material's texture has to be the very object loaded earlier, not a
    // second copy of the same file.
    EXPECT_EQ(mud->mainTexture().get(), flag.get());
    EXPECT_EQ(mud->mainTextureScale(), Engine::Vector2(2, 2));
    EXPECT_TRUE(mud->HasProperty("_MainTex"));
    EXPECT_FALSE(mud->HasProperty("_SpecGlossMap"));

    Engine::Ref<Engine::Mesh> ramp = Engine::Resources::Load<Engine::Mesh>("Ramp");
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->GetTriangles(0), (std::vector<int32_t>{0, 1, 2}));
    // The maximum is taken per axis: x = 4 comes from the third vertex, y = 1 and z = 2 from the
    // second.
    EXPECT_EQ(ramp->bounds().max(), Engine::Vector3(4, 1, 2));  // bounds follow the vertices
    EXPECT_FALSE(Engine::Resources::Load<Engine::Mesh>("BadRamp"));
    std::filesystem::remove_all(root);
}

TEST_F(Texture2DTest, SamplingIsSetFromDataAndLoadedOrReadBackTexturesCountAsApplied) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("render-sampling-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(root);
    Texture2D& source = Texture2D::Create(3, 2);
    // A texture made in code starts with no applies, which gives meaning to the greater-than-zero
    // checks on the loaded ones.
    EXPECT_EQ(source.applyCount(), 0);
    EXPECT_EQ(source.filterMode(), Engine::FilterMode::Trilinear);
    EXPECT_EQ(source.wrapMode(), Engine::TextureWrapMode::Repeat);
    source.SetPixels32(Pattern());
    const std::vector<uint8_t> png = source.EncodeToPNG();
    std::ofstream(root / "Flag.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Both sampling values differ from the defaults checked above, so they can only have come from
    // this data.
    std::ofstream(root / "Atlas.json") << R"([{"type": "Engine.Texture2D,Engine", "name": "Atlas", "fields": {
        "width": 4, "height": 4, "filterMode": "Bilinear", "wrapMode": "Clamp"}}])";
    player.context().resources().set_dataRoot(root);

    Engine::Ref<Texture2D> atlas = Engine::Resources::Load<Texture2D>("Atlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->filterMode(), Engine::FilterMode::Bilinear);
    EXPECT_EQ(atlas->wrapMode(), Engine::TextureWrapMode::Clamp);
    EXPECT_GT(atlas->applyCount(), 0);
    Engine::Ref<Texture2D> flag = Engine::Resources::Load<Texture2D>("Flag");
    ASSERT_TRUE(flag);
    EXPECT_GT(flag->applyCount(), 0);
    // The PNG was loaded with no sampling settings beside it, so the default filter stays.
    EXPECT_EQ(flag->filterMode(), Engine::FilterMode::Trilinear);

    // A read-back counts as applied, even from the recording backend, which leaves the pixels.
    Engine::RenderTexture& target = Engine::RenderTexture::Create(3, 2);
    // Taken just before the read-back, so the check covers that one call whatever the count was by
    // then.
    const int32_t before = source.applyCount();
    source.ReadPixels(target);
    EXPECT_EQ(source.applyCount(), before + 1);
    EXPECT_EQ(source.GetPixels32(), Pattern());
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

TEST_F(Texture2DTest, ASpriteWhoseRectangleLeavesItsTextureIsRefusedNamingIt) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("render-sprites-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(root / "Sprites");
    std::ofstream(root / "Atlas.json")
        << R"([{"type": "Engine.Texture2D,Engine", "fields": {"width": 64, "height": 32}}])";
    // The rectangle spans x from 32 to 64 and so ends exactly on the texture's edge, which is
    // still allowed.
    std::ofstream(root / "Sprites/Coin.json") << R"([{"type": "Engine.Sprite,Engine", "fields": {
        "texture": "Atlas", "rect": {"x": 32, "y": 0, "width": 32, "height": 32}, "pivot": {"x": 0.5, "y": 0},
        "pixelsPerUnit": 64, "border": {"x": 1, "y": 2, "z": 3, "w": 4}}}])";
    // Here 40 + 32 = 72 passes the width of 64, though the rectangle's size is the same as the
    // coin's.
    std::ofstream(root / "Sprites/Wide.json") << R"([{"type": "Engine.Sprite,Engine", "fields": {
        "texture": "Atlas", "rect": {"x": 40, "y": 0, "width": 32, "height": 32}}}])";
    player.context().resources().set_dataRoot(root);

    Engine::Ref<Engine::Sprite> coin = Engine::Resources::Load<Engine::Sprite>("Sprites/Coin");
    // On failure this prints the last log message, where the loader's reason is likely to be. The
    // empty check is needed because back() on an empty list is undefined.
    ASSERT_TRUE(coin) << (player.log().entries().empty() ? std::string() : player.log().entries().back().message);
    EXPECT_EQ(coin->rect(), Engine::Rect(32, 0, 32, 32));
    EXPECT_EQ(coin->pivot(), Engine::Vector2(0.5f, 0));
    // Size is in world units: 32 pixels at 64 pixels per unit give 0.5 each way.
    EXPECT_EQ(coin->size(), Engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(coin->border(), Engine::Vector4(1, 2, 3, 4));
    // The rectangle as fractions of the 64 by 32 texture: x and width are 32 / 64 = 0.5, and
    // height is 32 / 32 = 1.
    EXPECT_EQ(coin->uvRect(), Engine::Rect(0.5f, 0, 0.5f, 1));
    EXPECT_FALSE(Engine::Resources::Load<Engine::Sprite>("Sprites/Wide"));
    // The JSON gives no name, so the one in this message comes from the path it was loaded by.
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "Sprite Wide: its rectangle lies outside its texture"))
        << (player.log().entries().empty() ? std::string() : player.log().entries().back().message);
    // Made in code: refused too.
    EXPECT_THROW(Engine::Sprite::Create(coin->texture(), Engine::Rect(0, 0, 65, 8)), Engine::ArgumentException);
    std::filesystem::remove_all(root);
}

}  // namespace
