#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/test_player.h"
#include "support/item_data_test.h"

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

// The shared item fixture with this binary's test kinds registered too.
class ItemDataTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        RegisterTestTypes();
        TestSupport::ItemDataTest::SetUp();
    }
};

}  // namespace AppTests
