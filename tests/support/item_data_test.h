#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/log_entry.h"
#include "engine/core/test_player.h"

namespace TestSupport {

// A player whose resources read a data tree written into a fresh temporary folder, and an
// empty item registry before and after each test. The game's types are registered.
class ItemDataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `<root>/<path>` (a resource path with its extension).
    void Write(std::string_view path, std::string_view text);
    // The loader asset and loader data over `items` (the JSON array of descriptions).
    void WriteLoader(std::string_view items);
    // One item file "[{type, name, fields}]" at the resource path.
    void WriteItem(std::string_view path, std::string_view type, std::string_view name, std::string_view fields = "{}");
    // Log entries of a kind whose message is `message`.
    int32_t Count(Engine::LogType type, std::string_view message) const;

    std::filesystem::path root_;
    Engine::TestPlayer player;
};

// Gives `add(type, name, fields)` the profile looks of three each: avatars A1..A3, backgrounds
// B1..B3, animations N1..N3 and emote packs S1..S3, each with its index.
void AddProfileLookItems(
    const std::function<void(const char* type, const std::string& name, const std::string& fields)>& add);

// A fresh temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace TestSupport
