/*
 * Exercises settings kept in named stores, from the working copy through commit and reload to the
 * text in the preferences, which is plain JSON for Local and ciphered for Secure. Tests change
 * values through the items, write them with SaveAll or a forced update, and read the stored text
 * or restart to see what was really kept. Two fixture-free tests at the end cover the bit array
 * and the keychain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_data_test_support.h"
#include "app/settings/setting_info.h"
#include "app/stores/compressed_bool_array.h"
#include "app/stores/db_store.h"
#include "app/stores/keychain.h"
#include "app/stores/registry.h"
#include "core/security/aes_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "engine/device/key_store.h"

namespace AppTests {
namespace RegistryTests {

using Corvel::Brolt::SettingInfo;
using Corvel::DB::DBList;
using Corvel::DB::DBSettingsUtils;
using Corvel::DB::DBStore;
using Corvel::Private::Registry;
using Corvel::Private::RegistryRootEntry;
using Corvel::Security::AESUtils;

class RegistryTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The text begins with a comma because it continues a JSON list of items. Ghost is a
        // setting in the Secure store, and GhostLink is an implementation item that points at
        // Ghost.
        WriteStoreItems(R"(, {"name": "Ghost", "path": "Settings/Ghost", "guid": "g1"},
                             {"name": "GhostLink", "path": "Settings/GhostLink", "guid": "g2"})");
        WriteItem("Settings/Ghost", "Corvel.Brolt.SettingInfo,Corvel.Brolt", "Ghost", R"({"_store": "Stores/Secure"})");
        WriteItem("Settings/GhostLink", "Corvel.DB.App.ImplementationInfo,Corvel.Brolt", "GhostLink",
                  R"({"target": {"itemName": "Ghost", "itemGuid": "g1"}})");
    }

    // Looks the item up on each call; after Restart the tests call it again instead of using a
    // reference from before.
    SettingInfo& Setting(std::string_view name) { return *DBList::GetItem<SettingInfo>(name, true); }
    const DBStore* Store(std::string_view name) { return DBList::GetItem<DBStore>(name, true).get(); }
    // Searches the message of each entry still in the log, so clearing the log first limits the
    // answer to what came later.
    bool Logged(std::string_view needle) {
        for (const Engine::LogEntry& entry : player.log().entries()) {
            if (entry.message.find(needle) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(RegistryTest, CipheredStoreSurvivesARestartAndPlainStoreIsJsonText) {
    Setting("Token").set_text("player secret 42");
    Setting("Volume").set_single(0.25f);
    Registry::SaveAll();

    EXPECT_EQ(Stored("Local"), R"({"Volume":{"value":0.25}})");
    const std::string cipher = Stored("Secure");
    EXPECT_EQ(cipher.find("player secret"), std::string::npos);
    // A failed decode becomes an empty string, which then fails the comparison instead of reading
    // an empty optional.
    EXPECT_EQ(AESUtils::Decode(cipher, kSecureKey).value_or(""), R"({"Token":{"text":"player secret 42"}})");

    Restart();
    EXPECT_EQ(Setting("Token").text(), "player secret 42");
    EXPECT_FLOAT_EQ(Setting("Volume").single(), 0.25f);
}

TEST_F(RegistryTest, SaveAllWritesUncommittedValuesAndReloadReturnsToTheCommittedOne) {
    SettingInfo& volume = Setting("Volume");
    volume.set_single(0.8f);
    // Commits 0.8 in memory only. The 0.3 set next changes just the working copy, so the reload
    // brings 0.8 back.
    DBSettingsUtils::UpdateSettings(&volume);
    volume.set_single(0.3f);
    DBSettingsUtils::ReloadSettings(&volume);
    EXPECT_FLOAT_EQ(volume.single(), 0.8f);
    EXPECT_FALSE(preferences().HasKey("Local"));  // nothing was written by the commit

    volume.set_single(0.3f);
    // SaveAll takes the working copy: 0.3 is stored although the last committed value is 0.8.
    Registry::SaveAll();
    Restart();
    EXPECT_FLOAT_EQ(Setting("Volume").single(), 0.3f);
}

TEST_F(RegistryTest, ForcedSaveWritesTheItemsWholeStoreOnly) {
    Setting("Volume").set_single(1.0f);
    Setting("Token").set_text("abc");
    // The `true` forces a write of the store that Token belongs to. Volume lives in Local, so its
    // change stays in memory and that key does not appear.
    DBSettingsUtils::UpdateSettings(&Setting("Token"), true);
    EXPECT_TRUE(preferences().HasKey("Secure"));
    EXPECT_FALSE(preferences().HasKey("Local"));
    EXPECT_FALSE(preferences().hasUnsavedChanges());  // flushed
}

TEST_F(RegistryTest, ReadingAnItemMakesItsEmptyChildWhichTheNextSaveWrites) {
    // Asking for the current entry creates it. It holds no value, so the item does not count as
    // written, yet the save below stores it as an empty object.
    EXPECT_TRUE(Registry::GetCurrent(&Setting("Volume"))->Count() == 0);
    EXPECT_FALSE(Setting("Volume").writed());
    Registry::SaveAll();
    EXPECT_EQ(Stored("Local"), R"({"Volume":{}})");
}

TEST_F(RegistryTest, AnImplementationItemKeepsItsOwnChildInItsTargetsStore) {
    const Corvel::DB::IDBItem* link = DBList::GetItem("GhostLink").get();
    ASSERT_NE(link, nullptr);
    // The store is found through the target: GhostLink leads to Ghost, whose store is Secure. The
    // values still go under the link's own name, as the stored text below shows.
    EXPECT_EQ(Registry::GetItemStore(link).get(), Store("Secure"));
    EXPECT_EQ(Registry::GetItemStore(&Setting("Volume")).get(), Store("Local"));
    Registry::GetCurrent(link)->SetValue("seen", Engine::Any(true));
    Registry::SaveAll();
    EXPECT_EQ(AESUtils::Decode(Stored("Secure"), kSecureKey).value_or(""), R"({"GhostLink":{"seen":true}})");
}

TEST_F(RegistryTest, StoreItemsOfOneNameShareOneRootAndTheFirstKeyUsed) {
    // A second store item named "Local", with a key: the one used first decides.
    WriteItem("Stores/LocalTwin", "Corvel.DB.DBStore,Corvel.Brolt", "Local", R"({"_encryptKey": "twin key"})");
    WriteItem("Settings/Twin", "Corvel.Brolt.SettingInfo,Corvel.Brolt", "Twin", R"({"_store": "Stores/LocalTwin"})");
    WriteStoreItems(R"(, {"name": "Local", "path": "Stores/LocalTwin", "guid": "s3"},
                         {"name": "Twin", "path": "Settings/Twin", "guid": "w1"})");
    // Volume goes first, so the shared root is opened without a key, and Twin's value ends up in
    // the same plain text although its own store item has one.
    Setting("Volume").set_single(0.1f);
    Setting("Twin").set_single(0.2f);
    Registry::SaveAll();
    EXPECT_EQ(Stored("Local"), R"({"Volume":{"value":0.1},"Twin":{"value":0.2}})");
}

TEST_F(RegistryTest, ClearAllThenSaveAllWritesAnEmptyRootForEveryStore) {
    Setting("Volume").set_single(1.0f);
    Registry::SaveAll();
    Registry::ClearAll();
    // Clearing empties the roots but does not stop them from being saved: Secure is written too,
    // as a ciphered "{}", although this test sets no value in it.
    Registry::SaveAll();
    EXPECT_EQ(Stored("Local"), "{}");
    EXPECT_EQ(AESUtils::Decode(Stored("Secure"), kSecureKey).value_or(""), "{}");
}

TEST_F(RegistryTest, ClearEmptiesBothCopiesAndDeleteOnlyTheWorkingOne) {
    SettingInfo& volume = Setting("Volume");
    volume.set_single(0.9f);
    DBSettingsUtils::UpdateSettings(&volume);
    // Removes the working entry only, so the value falls back to the default 0.5 while the
    // committed 0.9 stays available to the reload.
    Registry::Delete(&volume);
    EXPECT_FLOAT_EQ(volume.single(), 0.5f);  // the default; a new empty child
    DBSettingsUtils::ReloadSettings(&volume);
    EXPECT_FLOAT_EQ(volume.single(), 0.9f);
    // This also drops the committed copy, so the reload after it finds nothing to restore and the
    // default 0.5 remains.
    DBSettingsUtils::ClearSettings(&volume);
    DBSettingsUtils::ReloadSettings(&volume);
    EXPECT_FLOAT_EQ(volume.single(), 0.5f);
}

// A text that cannot be read is kept under the backup key, logged without its contents,
// and survives the next save of the (now empty) root.
TEST_F(RegistryTest, AnUnreadableStoreIsKeptAside) {
    // Two ciphers that are well formed but unusable: one made with a different key, the other made
    // with the right key but holding an array where the root must be an object.
    const std::string otherKeyCipher = AESUtils::Encode(R"({"Token":{"text":"x"}})", "another key").value();
    const std::string arrayCipher = AESUtils::Encode("[1, 2]", kSecureKey).value();
    struct Case {
        const char* store;
        std::string text;
    };
    // The ciphered store fails at three stages: decoding the text, decrypting it, and accepting
    // the JSON root. The plain store has cut-off JSON and again an array root.
    const std::vector<Case> cases = {
        {"Secure", "not base64 at all!"}, {"Secure", otherKeyCipher}, {"Secure", arrayCipher},
        {"Local", "{\"Volume\": "},       {"Local", "[1]"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.text);
        preferences().DeleteAll();
        preferences().SetString(bad.store, bad.text);
        preferences().Save();
        // The restart makes the store load from the bad text just saved. The log is cleared after
        // it, so the checks below see only what the reading logs.
        Restart();
        player.log().Clear();
        EXPECT_EQ(Registry::GetCurrent(Store(bad.store))->Count(), 0);
        EXPECT_EQ(Stored(RegistryRootEntry::BackupKey(bad.store)), bad.text);
        EXPECT_TRUE(Logged("cannot be read"));
        for (const Engine::LogEntry& entry : player.log().entries()) {
            EXPECT_EQ(entry.message.find(bad.text), std::string::npos);
        }
        // This replaces the bad text under the store's own key with a readable empty root; the
        // backup key must keep the original even after another restart.
        Registry::SaveAll();
        Restart();
        EXPECT_EQ(Stored(RegistryRootEntry::BackupKey(bad.store)), bad.text);
        EXPECT_NE(Stored(bad.store), bad.text);
    }
}

TEST_F(RegistryTest, ComponentLogsStoreNamesAndSizesAndSavesAtPauseResumeAndQuit) {
    Setting("Token").set_text("very secret value");
    Engine::SceneNode& node = Engine::SceneNode::Create("Registry");
    Registry& registry = node.AddComponent<Registry>();
    // Logging is switched on so that the checks at the end have save messages to search, both for
    // the store name and for contents that must not appear.
    registry._debugSettings.log = true;
    EXPECT_EQ(Registry::instance().get(), &registry);
    // A second component gives way: it alone would not save twice or log.
    Engine::Ref<Engine::SceneNode> second(&Engine::SceneNode::Create("Registry2"));
    second->AddComponent<Registry>();
    EXPECT_EQ(Registry::instance().get(), &registry);
    // The later component switches its own node off and leaves the first as the instance.
    EXPECT_FALSE(second->activeSelf());

    for (int32_t step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // Wiping the preferences in each round makes the key's return proof that this very event
        // saved: pausing, then resuming, then quitting.
        preferences().DeleteAll();
        if (step == 0) player.Pause(true);
        if (step == 1) player.Pause(false);
        if (step == 2) player.Quit();
        player.Step();
        EXPECT_TRUE(preferences().HasKey("Secure"));
        EXPECT_FALSE(preferences().hasUnsavedChanges());
    }
    EXPECT_TRUE(Logged("Save: Secure\n"));
    EXPECT_FALSE(Logged("very secret"));
    EXPECT_FALSE(Logged(kSecureKey));
}

TEST(CompressedBoolArray, ChunksFollowTheBitsSet) {
    Corvel::Extended::CompressedBoolArray bits;
    // Clearing a bit beyond the end adds no chunks, since an absent bit already reads as false.
    bits.SetState(100, false);
    EXPECT_TRUE(bits.GetChunks().empty());
    bits.SetState(40, true);
    // Bit 40 falls in chunk 40 / 32 = 1 at position 40 % 32 = 8, and 1 << 8 is 256. Chunk 0 is
    // added as zero to fill the gap.
    EXPECT_EQ(std::vector<int32_t>(bits.GetChunks().begin(), bits.GetChunks().end()), (std::vector<int32_t>{0, 256}));
    EXPECT_TRUE(bits.GetState(40));
    EXPECT_FALSE(bits.GetState(1000));
    bits.SetState(40, false);
    // Clearing the last set bit leaves both chunks in place, and the earlier read of bit 1000
    // added none. Only Erase gives them up.
    EXPECT_EQ(std::vector<int32_t>(bits.GetChunks().begin(), bits.GetChunks().end()), (std::vector<int32_t>{0, 0}));
    bits.Erase();
    EXPECT_TRUE(bits.GetChunks().empty());
    bits.SetState(31, true);
    // Bit 31 is the sign bit of a 32-bit chunk, so the stored number turns negative and the read
    // must still find the bit.
    EXPECT_LT(bits.GetChunks()[0], 0);
    EXPECT_TRUE(bits.GetState(31));
    bits.SetChunks(std::vector<int32_t>{5});
    // 5 is binary 101, so bits 0 and 2 are set and bit 1 is not.
    EXPECT_TRUE(bits.GetState(0) && !bits.GetState(1) && bits.GetState(2));
    EXPECT_THROW(bits.GetState(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(bits.SetState(-1, true), Engine::ArgumentOutOfRangeException);
}

TEST(Keychain, KeepsValuesOnlyWhereTheDeviceHasAKeyStore) {
    Engine::TestPlayer player;
    player.context().device().set_keyStore(std::make_unique<Engine::MemoryKeyStore>());
    EXPECT_EQ(Corvel::Keychain::Get("token"), "");
    Corvel::Keychain::Set("token", "abc");
    EXPECT_EQ(Corvel::Keychain::Get("token"), "abc");

    player.context().device().set_keyStore(std::make_unique<Engine::UnavailableKeyStore>());
    // Without a usable key store the value is dropped without an exception, and reading it gives
    // the same empty string as a name that was never set.
    Corvel::Keychain::Set("token", "abc");
    EXPECT_EQ(Corvel::Keychain::Get("token"), "");
}

}  // namespace RegistryTests
}  // namespace AppTests
