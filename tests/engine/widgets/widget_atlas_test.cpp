/*
 * Checks how a widget atlas is read from its JSON asset: the texture it refers to, its sprites by
 * name, and which faults refuse the atlas or just log a warning. SetUp builds a temporary data
 * root with one real picture in it. Load writes an atlas file into that root and then reads it
 * back through Resources, so both tests go through the ordinary loading path and look at the
 * result and the player's log.
 */
#include "engine/widgets/widget_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"

namespace {

using Engine::WidgetAtlas;

// A data root holding one 64 × 32 PNG at UI/Atlases/Test@Texture.
class WidgetAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        player = std::make_unique<Engine::TestPlayer>();
        // The test's name is part of the folder's name, so two tests of this fixture don't write
        // into or delete each other's files. The folder is removed first in case an earlier run
        // left one behind.
        root = std::filesystem::temp_directory_path() /
               ("corvel_atlas_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "UI/Atlases");
        const std::vector<uint8_t> png = Engine::Texture2D(64, 32).EncodeToPNG();
        std::ofstream(root / "UI/Atlases/Test@Texture.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        player->context().resources().set_dataRoot(root);
    }
    void TearDown() override {
        // The player goes before the folder that its resources read from.
        player.reset();
        std::filesystem::remove_all(root);
    }
    // The sprites text is placed as it is between the array's brackets, so it may hold several
    // objects separated by commas. The name chooses both the file and the resource path.
    Engine::Ref<WidgetAtlas> Load(const std::string& texture, const std::string& sprites,
                                  const std::string& name = "Test") {
        std::ofstream(root / ("UI/Atlases/" + name + ".json"), std::ios::binary)
            << R"([{"type": "Engine.WidgetAtlas,Engine", "fields": {"texture": ")" << texture << R"(", "sprites": [)"
            << sprites << "]}}]";
        return Engine::Resources::Load<WidgetAtlas>("UI/Atlases/" + name);
    }

    std::unique_ptr<Engine::TestPlayer> player;
    std::filesystem::path root;
};

TEST_F(WidgetAtlasTest, AnAtlasReadsItsTextureAndSprites) {
    // The sprite just fits: 0 + 64 reaches the texture's right edge and 16 + 16 its last row of
    // 32.
    auto atlas = Load("UI/Atlases/Test@Texture",
                      R"({"name": "bar", "x": 0, "y": 16, "width": 64, "height": 16, "borderLeft": 4,
                          "paddingTop": 2})");
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->texture());
    EXPECT_EQ(atlas->texture()->width(), 64);
    const Engine::WidgetSpriteData* bar = atlas->GetSprite("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->y, 16);
    EXPECT_EQ(bar->borderLeft, 4);
    EXPECT_EQ(bar->paddingTop, 2);
    EXPECT_EQ(atlas->GetSprite("other"), nullptr);
    EXPECT_EQ(player->log().Count(Engine::LogType::Error), 0u);
}

TEST_F(WidgetAtlasTest, BadAtlasesAreRefusedOrWarnedAbout) {
    struct Case {
        const char* what;
        std::string texture;
        std::string sprites;
        bool loads;
        Engine::LogType type;
        const char* message;
    };
    // The first sprite ends at 10 + 60 = 70, past the width of 64, which refuses the atlas. A
    // repeated name costs only a warning.
    const Case cases[] = {
        {"a sprite outside its texture", "UI/Atlases/Test@Texture",
         R"({"name": "wide", "x": 10, "y": 0, "width": 60, "height": 8})", false, Engine::LogType::Error,
         "the sprite \"wide\" lies outside its 64 × 32 texture"},
        {"a name used twice", "UI/Atlases/Test@Texture",
         R"({"name": "dot", "width": 4, "height": 4}, {"name": "dot", "x": 8, "width": 4, "height": 4})", true,
         Engine::LogType::Warning, "names the sprite \"dot\" twice"},
        {"a missing picture", "UI/Atlases/Missing", R"({"name": "dot", "width": 4, "height": 4})", false,
         Engine::LogType::Error, "no asset at \"UI/Atlases/Missing\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message logged by an earlier case could satisfy the check below.
        player->log().Clear();
        // The pointer difference is the case's index, giving Case0 to Case2. A path of its own
        // keeps a case from being answered with an atlas loaded before.
        auto atlas = Load(c.texture, c.sprites, std::string("Case") + std::to_string(&c - cases));
        EXPECT_EQ(static_cast<bool>(atlas), c.loads);
        EXPECT_TRUE(player->log().Contains(c.type, c.message)) << c.message;
        if (atlas) {
            // The second "dot" is at x 8, so 0 shows that the first one with the name is kept.
            EXPECT_EQ(atlas->GetSprite("dot")->x, 0);
        }
    }
}

}  // namespace
