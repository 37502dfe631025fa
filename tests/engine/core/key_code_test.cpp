/*
 * Checks that key codes and their names match one to one, that the type registry offers the same
 * list, and that assets can store keys by name or by number. The asset tests write small JSON
 * files into a temporary folder, make it the player's data root and load them through Resources. A
 * refused file gives an empty handle, and the reason is read from the player's log. The types must
 * be registered before anything is looked up or loaded.
 */
#include "engine/core/key_code.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"

namespace KeyCodeTest {

// An input item as data holds one: a key and a list of keys.
class KeyItem : public Engine::DataAsset {
public:
    // Starts at None, so a key that was really loaded can be told from one left alone.
    Engine::KeyCode keyCode = Engine::KeyCode::None;
    std::vector<Engine::KeyCode> keys;

    // The names given here are the ones the JSON uses: the class name together with the module
    // name forms the type entry, and the field names are the keys under fields.
    static void DescribeType(Engine::Reflect::Module& module) {
        Engine::AssetClass<KeyItem>(module, "KeyCodeTest.KeyItem")
            .Base<Engine::DataAsset>()
            .Field("keyCode", &KeyItem::keyCode)
            .Field("keys", &KeyItem::keys);
    }
};

// Several tests call this, so in one process it runs repeatedly under the same library name.
void RegisterTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary(
        "key code tests", [] { KeyItem::DescribeType(Engine::Reflect::Registry::DefineModule("KeyCodeTests")); });
}

}  // namespace KeyCodeTest

namespace KeyCodeTests {

using Engine::KeyCode;
using KeyCodeTest::KeyItem;

// Lookup is exact, including case: "escape" finds nothing. An unknown name gives an empty optional
// and an unknown code an empty name.
TEST(KeyCode, NamesReadBackAndUnknownNamesAreNone) {
    EXPECT_EQ(Engine::KeyCodeName(KeyCode::Alpha1), "Alpha1");
    EXPECT_EQ(Engine::KeyCodeName(KeyCode::Escape), "Escape");
    EXPECT_EQ(Engine::KeyCodeName(static_cast<KeyCode>(1000)), "");
    EXPECT_FALSE(Engine::KeyCodeFromName("Upp").has_value());
    EXPECT_FALSE(Engine::KeyCodeFromName("escape").has_value());
    // Every code reads back from its name, and no two codes share one.
    std::vector<std::string_view> seen;
    for (const Engine::KeyCodeEntry& entry : Engine::KeyCodeEntries()) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(Engine::KeyCodeFromName(entry.name), entry.key);
        // Two entries with the same code would fail here, since the code can give back only one of
        // their names.
        EXPECT_EQ(Engine::KeyCodeName(entry.key), entry.name);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), entry.name), 0);
        seen.push_back(entry.name);
    }
    EXPECT_EQ(Engine::KeyCodeFromName("RightAlt"), KeyCode::RightAlt);
    EXPECT_EQ(Engine::KeyCodeFromName("Mouse4"), KeyCode::Mouse4);
}

TEST(KeyCode, TheRegistryNamesTheEnumeration) {
    KeyCodeTest::RegisterTypes();
    const Engine::Reflect::Type* type = Engine::Reflect::Registry::FindType("Engine.KeyCode,Engine");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->Enumeration(), nullptr);
    EXPECT_EQ(type->Enumeration()->ToText(static_cast<int64_t>(KeyCode::KeypadEnter)), "KeypadEnter");
    // Equal counts mean that the registered enumeration has neither lost nor gained members
    // against the key table.
    EXPECT_EQ(type->Enumeration()->Members().size(), Engine::KeyCodeEntries().size());
}

// Gives each test a folder of its own, named after the test, and a player that loads from it.
class KeyDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyCodeTest::RegisterTypes();
        root = std::filesystem::temp_directory_path() /
               ("corvel_keys_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left, so that only files written by this
        // test can be loaded.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        player.context().resources().set_dataRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Wraps the given JSON object in a list with one typed record, which is why the logged paths
    // start with $[0].fields. Writing the same path again replaces the file, and the stream closes
    // at the end of the statement, so the file is complete before a load.
    void Write(const std::string& path, const std::string& fields) {
        std::ofstream(root / (path + ".json"), std::ios::binary)
            << R"([{"type": "KeyCodeTest.KeyItem,KeyCodeTests", "fields": )" << fields << "}]";
    }

    Engine::TestPlayer player;
    std::filesystem::path root;
};

TEST_F(KeyDataTest, ItemsNameKeysAndUnknownNamesOrCodesAreRefusedByField) {
    // Mixes names and a number in one list; 32 is the code of Space.
    Write("Good", R"({"keyCode": "Escape", "keys": ["LeftArrow", "A", 32]})");
    const Engine::Ref<KeyItem> item = Engine::Resources::Load<KeyItem>("Good");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->keyCode, KeyCode::Escape);
    EXPECT_EQ(item->keys, (std::vector<KeyCode>{KeyCode::LeftArrow, KeyCode::A, KeyCode::Space}));

    struct Case {
        const char* fields;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"keyCode": "Nope"})", "Bad.json at $[0].fields.keyCode: \"Nope\" is no value of KeyCode"},
        {R"({"keys": ["A", "Upp"]})", "Bad.json at $[0].fields.keys[1]: \"Upp\" is no value of KeyCode"},
        // A number only when it is a code, and no or-ed list of names.
        {R"({"keyCode": 1000})", "Bad.json at $[0].fields.keyCode: 1000 is no value of KeyCode"},
        {R"({"keyCode": "A, B"})", "Bad.json at $[0].fields.keyCode: \"A, B\" is no value of KeyCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Without this, a message left from an earlier case could satisfy the check below.
        player.log().Clear();
        Write("Bad", c.fields);
        // One bad key refuses the whole asset; it does not load with that key left at None.
        EXPECT_FALSE(Engine::Resources::Load<KeyItem>("Bad"));
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, c.logged))
            << (player.log().entries().empty() ? std::string("no log") : player.log().entries().back().message);
    }
}

}  // namespace KeyCodeTests
