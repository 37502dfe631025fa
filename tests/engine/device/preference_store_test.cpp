/*
 * Checks a store that keeps its values in memory and writes them to an SQLite file on Save, mostly
 * by closing one store and opening another on the same path. What the second store sees is what
 * reached the disk. Damaged and unopenable files are made by hand to tell the two recoveries
 * apart. The crash and concurrency tests fork real processes, and there the parent opens its own
 * store only after the children have ended, so no open database is carried across a fork.
 */
#include "engine/device/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/device/temp_folder.h"

namespace PreferenceStoreTests {

using Engine::PreferenceStore;

TEST(PreferenceStore, ValuesSurviveARestartOnlyOnceSaved) {
    TestSupport::TempFolder folder;
    // "nested" does not exist yet, so the store has to create the parent folder itself.
    const auto path = folder.path() / "nested" / "prefs.db";
    const std::string large(3 * 1024 * 1024 + 7, 'x');
    {
        PreferenceStore store(path);
        store.SetString("plain", "1");
        // Quotes in both key and value would break the statement, or run as part of it, if they
        // were pasted into the SQL text instead of bound.
        store.SetString("quote's \"key\"", "value with 'quotes' and \"doubles\"; DROP TABLE preferences; --");
        store.SetString("ключ", "значение ✓ 日本");
        store.SetString("empty", "");
        store.SetString("large", large);
        store.SetString("gone", "soon");
        EXPECT_TRUE(store.Save());
        store.DeleteKey("gone");
        store.SetString("unsaved", "lost");
        EXPECT_EQ(store.GetString("unsaved"), "lost");  // reads between saves see memory
        EXPECT_FALSE(store.HasKey("gone"));
    }
    {
        PreferenceStore store(path);
        EXPECT_EQ(store.GetString("plain"), "1");
        EXPECT_EQ(store.GetString("quote's \"key\""),
                  "value with 'quotes' and \"doubles\"; DROP TABLE preferences; --");
        EXPECT_EQ(store.GetString("ключ"), "значение ✓ 日本");
        EXPECT_TRUE(store.HasKey("empty"));
        // A stored empty string is a value, so it wins over the default; only a missing key gives
        // the default.
        EXPECT_EQ(store.GetString("empty", "default"), "");
        EXPECT_EQ(store.GetString("large"), large);
        EXPECT_TRUE(store.HasKey("gone"));  // its deletion was never saved
        EXPECT_FALSE(store.HasKey("unsaved"));
        EXPECT_EQ(store.GetString("unsaved", "default"), "default");
        store.DeleteKey("gone");
        EXPECT_TRUE(store.Save());
    }
    {
        PreferenceStore store(path);
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_TRUE(store.HasKey("plain"));
        store.DeleteAll();
        // The order inside one save matters: if the delete-all were applied after the writes,
        // "after" would be lost with the old keys.
        store.SetString("after", "all");  // set after a delete-all in the same save
        EXPECT_TRUE(store.Save());
    }
    PreferenceStore store(path);
    EXPECT_FALSE(store.HasKey("plain"));
    EXPECT_FALSE(store.HasKey("large"));
    EXPECT_EQ(store.GetString("after"), "all");
    EXPECT_TRUE(store.movedAside().empty());
}

TEST(PreferenceStore, ACorruptDatabaseIsMovedAsideAndAFreshOneStarts) {
    Engine::TestPlayer player;
    TestSupport::TempFolder folder;
    const auto path = folder.path() / "prefs.db";
    const std::string garbage = "this is not a database, but somebody's data " + std::string(8192, '\x7f');
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before the store opens it.
    std::ofstream(path, std::ios::binary) << garbage;

    PreferenceStore store(path);
    ASSERT_FALSE(store.movedAside().empty());
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "could not be read"));
    std::ifstream aside(store.movedAside(), std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);  // the damaged file is kept as it was, not overwritten

    store.SetString("k", "v");
    EXPECT_TRUE(store.Save());
    // Opened while the first store is still alive: the value must come from the new file, not from
    // the first store's memory.
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.GetString("k"), "v");
    EXPECT_TRUE(reopened.movedAside().empty());
}

// Only a file SQLite reads as damaged is moved aside; a path it cannot open for another
// reason is left as it is and the values live in memory.
TEST(PreferenceStore, OnlyADamagedDatabaseIsMovedAside) {
    // Each case builds its own file or folder at the path and says whether the store should move
    // it aside. The function pointer takes lambdas without captures, and they return void because
    // ASSERT_TRUE leaves by a plain return.
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& path);
        bool movedAside;
    };
    const Case cases[] = {
        {"damaged pages",
         [](const std::filesystem::path& path) {
             {
                 PreferenceStore store(path);
                 // At least 40,000 bytes of values, so the file reaches well past the 16,384 bytes
                 // that the damage below extends to.
                 for (int k = 0; k < 400; ++k) store.SetString("key" + std::to_string(k), std::string(100, 'v'));
                 ASSERT_TRUE(store.Save());
             }
             // With a write-ahead log left over, SQLite could read good pages from there and the
             // damage to the main file might go unnoticed.
             ASSERT_FALSE(std::filesystem::exists(path.string() + "-wal"));  // checkpointed on close
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             // Overwrites bytes 4096 to 16383 and leaves the start alone. The file still has a
             // valid SQLite header, so the damage shows only when later pages are read, unlike the
             // garbage file in the test above.
             file.seekp(4096);
             file << std::string(3 * 4096, '\x5a');
         },
         true},
        {"a folder in its place", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::TestPlayer player;
        TestSupport::TempFolder folder;
        const auto path = folder.path() / "prefs.db";
        c.make(path);
        PreferenceStore store(path);
        EXPECT_EQ(!store.movedAside().empty(), c.movedAside);
        EXPECT_TRUE(std::filesystem::exists(path));
        // After a move a fresh database file stands at the path; the folder, which is not moved,
        // is still a folder.
        EXPECT_EQ(std::filesystem::is_directory(path), !c.movedAside);
        store.SetString("k", "v");
        // Save succeeds in both cases. With the folder in the way there is no file to write to,
        // and the store behaves like one made without a path.
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(store.GetString("k"), "v");
        EXPECT_TRUE(
            player.log().Contains(Engine::LogType::Error, c.movedAside ? "could not be read" : "could not be opened"));
    }
}

// A child process saves generation after generation of the same keys; it is killed at a
// random moment. Every reopened store holds exactly one complete generation (or none yet),
// never a mix, and never goes back to an older one.
TEST(PreferenceStore, AKillDuringSavesKeepsOneCompleteGeneration) {
    TestSupport::TempFolder folder;
    const auto path = folder.path() / "prefs.db";
    constexpr int kKeys = 24;
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(20261228);
    int lastGeneration = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferenceStore store(path);
            // Carries on from the last saved generation, so numbers keep rising across rounds;
            // with nothing saved yet, the first save is generation 1.
            int generation = std::stoi(store.GetString("generation", "0"));
            for (int saves = 0; saves < 100000; ++saves) {
                ++generation;
                const std::string tag = std::to_string(generation);
                for (int k = 0; k < kKeys; ++k) {
                    // Each value starts with the generation and has its own length, from no dots
                    // for key0 to 2231 for key23, so a value left from another generation or cut
                    // short fails the comparison below.
                    store.SetString("key" + std::to_string(k), tag + std::string(static_cast<size_t>(k) * 97, '.'));
                }
                store.SetString("generation", tag);
                store.Save();
            }
            _exit(0);
        }
        usleep(std::uniform_int_distribution<int>(2000, 40000)(random));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be reaped before the store is opened, or it could still be alive and
        // holding the database.
        waitpid(child, &status, 0);

        PreferenceStore store(path);
        ASSERT_TRUE(store.movedAside().empty());
        // Allowed only until a generation has been seen. Without this key none of the others may
        // be there either, as that would be part of a save.
        if (!store.HasKey("generation")) {
            EXPECT_EQ(lastGeneration, 0) << "round " << round;
            for (int k = 0; k < kKeys; ++k) EXPECT_FALSE(store.HasKey("key" + std::to_string(k)));
            continue;
        }
        const std::string tag = store.GetString("generation");
        const int generation = std::stoi(tag);
        EXPECT_GE(generation, lastGeneration) << "round " << round;
        lastGeneration = generation;
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(store.GetString("key" + std::to_string(k)), tag + std::string(static_cast<size_t>(k) * 97, '.'))
                << "round " << round << " key " << k;
        }
    }
}

// Game processes started together open one fresh store at the same moment: a database that
// is only busy is waited for, never taken for a damaged one, so no process loses its save.
TEST(PreferenceStore, ProcessesOpeningAFreshStoreTogetherKeepEverySave) {
    constexpr int kProcesses = 8;
    for (int round = 0; round < 4; ++round) {
        TestSupport::TempFolder folder;
        const auto path = folder.path() / "prefs.db";
        // Used as a starting gate: no byte is ever written, and the children wait for the end of
        // the stream, which comes once every write end is closed.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child's own copy of the write end would keep the pipe open, and its read
                // would then never end.
                close(gate[1]);
                char byte;
                // Only a failed read, such as one interrupted by a signal, is tried again; the end
                // of the stream returns 0 and lets the child go on.
                while (read(gate[0], &byte, 1) < 0) {
                }
                bool ok = true;
                for (int pass = 0; pass < 3; ++pass) {
                    PreferenceStore store(path);
                    ok = ok && store.movedAside().empty();
                    store.SetString("process" + std::to_string(i) + "." + std::to_string(pass), "saved");
                    // Save stands first so that it still runs after an earlier failure; the other
                    // way round, && would skip it.
                    ok = store.Save() && ok;
                }
                // Leaves at once, without unwinding into the parent's part of the test; the exit
                // code is how the result gets back.
                _exit(ok ? 0 : 1);
            }
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]);  // every child starts now
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        // The store must hold all 24 keys, 8 processes times 3 passes. A save that replaced the
        // whole table with one process's view would drop keys written by the others since it
        // loaded.
        PreferenceStore store(path);
        for (int i = 0; i < kProcesses; ++i) {
            for (int pass = 0; pass < 3; ++pass) {
                const std::string key = "process" + std::to_string(i) + "." + std::to_string(pass);
                EXPECT_EQ(store.GetString(key), "saved") << "round " << round << " " << key;
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "round " << round << " " << entry.path();
        }
    }
}

TEST(PreferenceStore, InMemoryStoreNeedsNoFile) {
    PreferenceStore store;
    store.SetString("a", "1");
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.GetString("a"), "1");
    EXPECT_TRUE(store.path().empty());
}

}  // namespace PreferenceStoreTests
