#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/test_player.h"

namespace AppTests {

// Two item kinds the registry tests tell apart, and a template component.
class AlphaInfo : public Corvel::DB::DBItem {
public:
    int32_t power = 0;
};
class BetaInfo : public Corvel::DB::DBItem {};
class Part : public Engine::Behaviour {
public:
    float mass = 0;
};

void RegisterTestTypes();

// A player whose resources read a data tree written into a fresh temporary folder, and
// an empty registry before and after each test.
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

}  // namespace AppTests
