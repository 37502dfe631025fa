#pragma once

#include <string>
#include <string_view>

#include "app/app_test_support.h"
#include "engine/device/preference_store.h"

namespace AppTests {

// Items of the local stores over a preference database in the test's folder: a default
// store "Local", a ciphered store "Secure" (its key is test data) and a few settings.
class GameDataTest : public ItemDataTest {
protected:
    static constexpr std::string_view kSecureKey = "test store key";

    void SetUp() override;
    void TearDown() override;

    // Writes the items and the loader; `extraItems` are further loader entries (JSON array
    // members, each with a leading comma).
    void WriteStoreItems(std::string_view extraItems = "");
    // Forgets every loaded root and reopens the preference database: what a new run sees.
    void Restart();
    Engine::PreferenceStore& preferences();
    std::string Stored(std::string_view key) { return preferences().GetString(key); }
};

}  // namespace AppTests
