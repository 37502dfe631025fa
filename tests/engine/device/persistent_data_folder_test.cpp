/*
 * Runs the folder against real temporary directories and checks both what its calls return and
 * what is on disk afterwards. Several checks reach the disk another way, through stat, directory
 * iteration or a second folder object, so a wrong answer from the object under test cannot hide a
 * wrong file. Name rules, links and the replace step are each provoked directly: with refused
 * names, planted symlinks and a child process that kills itself inside a write. The last test uses
 * the static calls that work through a running player instead of a folder object.
 */
#include "engine/device/persistent_data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "engine/device/temp_folder.h"
#include "engine/lang/errors.h"

namespace PersistentDataFolderTests {

using Engine::PersistentDataFolder;

// Masks off the file type and keeps the permission bits. The struct starts zeroed, so a path that
// stat cannot read gives 0, which matches neither 0700 nor 0600 and fails the check.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(PersistentDataFolder, WritesReadsAndDeletesPrivately) {
    TestSupport::TempFolder temp;
    PersistentDataFolder folder(temp.path() / "app" / "files");
    EXPECT_FALSE(folder.Exists("token"));
    EXPECT_FALSE(folder.ReadAllText("token").has_value());
    ASSERT_TRUE(folder.WriteAllText("token", "abc"));
    // The explicit length of 6 keeps the zero byte and the one after it; built from the literal
    // alone, the string would end after four bytes.
    ASSERT_TRUE(folder.WriteAllText("textures/picture.png", std::string("\x89PNG\0\1", 6)));
    EXPECT_EQ(folder.ReadAllText("token"), "abc");
    EXPECT_EQ(folder.ReadAllText("textures/picture.png"), std::string("\x89PNG\0\1", 6));
    EXPECT_EQ(folder.GetFullPath("textures/picture.png"), temp.path() / "app" / "files" / "textures" / "picture.png");
    EXPECT_EQ(ModeOf(temp.path() / "app" / "files"), 0700u);
    EXPECT_EQ(ModeOf(temp.path() / "app" / "files" / "textures"), 0700u);
    EXPECT_EQ(ModeOf(folder.GetFullPath("token")), 0600u);
    ASSERT_TRUE(folder.WriteAllText("token", "replaced"));
    EXPECT_EQ(folder.ReadAllText("token"), "replaced");
    EXPECT_TRUE(folder.Delete("token"));
    EXPECT_FALSE(folder.Exists("token"));
    EXPECT_TRUE(folder.Delete("token"));  // already gone
    // Only the two files' folders are left: no temporary file stays behind.
    size_t entries = 0;
    // The iterator does not descend, so with "token" deleted the one entry counted is "textures",
    // whatever that holds.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path() / "app" / "files"))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(PersistentDataFolder, RefusesNamesThatAreNotPlainFileNames) {
    TestSupport::TempFolder temp;
    PersistentDataFolder folder(temp.path() / "files");
    // Held as std::string so that the name with a zero byte inside stays three bytes long. "a/b/c"
    // is refused while "textures/a.png" is accepted below: one sub-folder is the deepest a name
    // may go.
    const std::string refused[] = {
        "",      ".",  "..", "../escape", "a/../b",     "/etc/passwd", "a\\b", std::string("a\0b", 3),
        "a/b/c", "a/", "/a", "a//b",      "textures/.", "textures/..", "./a",
    };
    for (const std::string& name : refused) {
        EXPECT_THROW(folder.WriteAllText(name, "x"), Engine::ArgumentException) << name;
        EXPECT_THROW(folder.ReadAllText(name), Engine::ArgumentException) << name;
        EXPECT_THROW(folder.Delete(name), Engine::ArgumentException) << name;
    }
    // Neither constructing the folder nor a refused write creates it, so a name has to be checked
    // before any directory is made.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "files"));  // nothing was made
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "escape"));
    // Dots matter only when they are a whole path part: "a..b" is a plain name, and a search for
    // ".." anywhere would wrongly refuse it.
    for (const char* accepted : {"token", "textures/a.png", ".hidden", "a..b"}) {
        EXPECT_TRUE(folder.WriteAllText(accepted, "x")) << accepted;
    }
}

// Links planted inside the folder, to a folder or a file outside it, are never followed:
// reads through or at them give none, writes are refused, and nothing outside changes. A
// sub-folder's name reads as none too.
TEST(PersistentDataFolder, LinksInsideTheFolderNeverLeadOutside) {
    TestSupport::TempFolder temp;
    const auto outside = temp.path() / "outside";
    std::filesystem::create_directory(outside);
    ASSERT_TRUE(Engine::PersistentDataFolder(outside).WriteAllText("secret", "outside text"));
    PersistentDataFolder folder(temp.path() / "files");
    ASSERT_TRUE(folder.WriteAllText("textures/a.png", "png"));
    std::filesystem::create_directory_symlink(outside, temp.path() / "files" / "sub");
    std::filesystem::create_symlink(outside / "secret", temp.path() / "files" / "link");
    std::filesystem::create_symlink(outside / "secret", temp.path() / "files" / "textures" / "link");

    // "sub/new" names nothing outside, so it catches a write that would create a file through the
    // linked folder rather than replace one.
    for (const char* name : {"sub/secret", "sub/new", "link", "textures/link", "textures"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(folder.ReadAllText(name), std::nullopt);
        EXPECT_FALSE(folder.Exists(name));
        EXPECT_FALSE(folder.WriteAllText(name, "planted"));
    }
    // False here means refused, unlike a name that is simply absent, for which Delete returns
    // true.
    EXPECT_FALSE(folder.Delete("sub/secret"));
    EXPECT_TRUE(folder.Delete("link"));  // the link itself goes
    // is_symlink looks at the link itself; exists would follow it and report on the target.
    EXPECT_FALSE(std::filesystem::is_symlink(temp.path() / "files" / "link"));
    std::vector<std::string> outsideFiles;
    for (const auto& entry : std::filesystem::directory_iterator(outside)) {
        outsideFiles.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(outsideFiles, std::vector<std::string>{"secret"});
    EXPECT_EQ(Engine::PersistentDataFolder(outside).ReadAllText("secret"), "outside text");
    EXPECT_EQ(folder.ReadAllText("textures/a.png"), "png");
}

// A process killed after writing the new text but before putting it in place leaves the
// old file as it was.
TEST(PersistentDataFolder, AKillBeforeTheReplaceKeepsTheOldFile) {
    TestSupport::TempFolder temp;
    PersistentDataFolder folder(temp.path());
    ASSERT_TRUE(folder.WriteAllText("token", "old token"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the hook exists only in the child's copy of the folder.
        folder.set_beforeReplaceHook([] { raise(SIGKILL); });
        folder.WriteAllText("token", "new token, never in place");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Shows that the hook really ran: a write that skipped it would reach _exit(0), and the check
    // below would then prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(folder.ReadAllText("token"), "old token");
}

TEST(PersistentDataFolder, APlayerWithoutAFolderGetsATemporaryOneRemovedWithIt) {
    std::filesystem::path root;
    {
        Engine::TestPlayer player;
        ASSERT_TRUE(Engine::PersistentData::WriteAllText("token", "t"));
        // Copied out while the player lives, because the path is needed after the player is gone.
        root = Engine::PersistentData::path();
        EXPECT_TRUE(std::filesystem::exists(root / "token"));
        EXPECT_EQ(Engine::PersistentData::ReadAllText("token"), "t");
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace PersistentDataFolderTests
