/*
 * Builds throwaway data trees on disk for item tests. SetUp makes a new folder, points the
 * player's resources at it and empties the item registry. A test then adds JSON files through
 * Write, to which WriteLoader and WriteItem also lead. TearDown empties the registry again and
 * deletes the folder.
 */
#include "support/item_data_test.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "app/db/db_item.h"
#include "engine/core/log_sink.h"
#include "engine/resources/resource_store.h"
#include "utility/reflection/corvel_types.h"

namespace TestSupport {

namespace {

// Process id and counter keep names apart between processes and between calls: in process 812 the
// first call with "corvel_tmp_" gives "corvel_tmp_812_0".
std::filesystem::path NewTemporaryFolder(std::string_view prefix) {
    static std::atomic<int32_t> counter{0};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids come round again, so a folder of the same name may be left from an earlier run.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace

void ItemDataTest::SetUp() {
    Corvel::RegisterCorvelTypes();
    root_ = NewTemporaryFolder("corvel_items_");
    player.context().resources().set_dataRoot(root_);
    Corvel::DB::DBList::Clear();
}

void ItemDataTest::TearDown() {
    Corvel::DB::DBList::Clear();
    // With an error code the removal reports failure here instead of throwing out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void ItemDataTest::Write(std::string_view path, std::string_view text) {
    const std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the store looks again.
    std::ofstream(file) << text;
    // The store remembers paths that had no file; a test adds files as it goes.
    player.context().resources().ForgetMissingPaths();
}

void ItemDataTest::WriteLoader(std::string_view items) {
    Write("DBLoader.json", R"([{"type": "Corvel.DB.DBLoaderResources,Corvel.Brolt", "name": "DBLoader"}])");
    // `items` goes in as it is; the closing "}}]" ends the fields, the entry and the outer array.
    Write("DBLoader@Data.json", std::string(R"([{"type": "Corvel.DB.DBLoaderResourcesData,Corvel.Brolt",
                                                "fields": {"items": )") +
                                    std::string(items) + "}}]");
}

void ItemDataTest::WriteItem(std::string_view path, std::string_view type, std::string_view name,
                             std::string_view fields) {
    // The extension is added here, so `path` comes without it. The strings are not escaped.
    Write(std::string(path) + ".json", "[{\"type\": \"" + std::string(type) + "\", \"name\": \"" + std::string(name) +
                                           "\", \"fields\": " + std::string(fields) + "}]");
}

int32_t ItemDataTest::Count(Engine::LogType type, std::string_view message) const {
    int32_t count = 0;
    for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
        if (entry.type == type && entry.message == message) ++count;
    }
    return count;
}

TempFolder::TempFolder() : path_(NewTemporaryFolder("corvel_tmp_")) {}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void AddProfileLookItems(const std::function<void(const char*, const std::string&, const std::string&)>& add) {
    // Calls come index by index: A1, B1, N1, S1 with {"index": 1}, then A2 and so on.
    for (int i = 1; i <= 3; ++i) {
        const std::string index = R"({"index": )" + std::to_string(i) + "}";
        add("Corvel.Brolt.AvatarInfo,Corvel.Brolt", "A" + std::to_string(i), index);
        add("Corvel.Brolt.ProfileBackgroundInfo,Corvel.Brolt", "B" + std::to_string(i), index);
        add("Corvel.Brolt.ProfileAnimationInfo,Corvel.Brolt", "N" + std::to_string(i), index);
        add("Corvel.Brolt.SmilePackInfo,Corvel.Brolt", "S" + std::to_string(i), index);
    }
}

}  // namespace TestSupport
