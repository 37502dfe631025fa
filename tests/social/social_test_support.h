#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/device/local_games_service.h"
#include "social/platforms/game_social_platform_info.h"
#include "social/platforms/social_platforms.h"
#include "support/item_data_test.h"

namespace SocialTests {

// Platform items over an item database with a default settings store and the desktop and
// Android platform items; the events of the platform layer are recorded in `events` as
// "<event> <item>" (components: "component <event> <item>").
class SocialTest : public TestSupport::ItemDataTest {
protected:
    static constexpr const char* kGameItem = "Corvel.Brolt.GameSocialPlatformInfo,Corvel.Brolt";

    void SetUp() override;
    void TearDown() override;

    // A platform item. `platform` names the platform item of its implementation item
    // ("Desktop", "Android"; empty: no implementation item); `components` is the JSON array
    // of the template's components, on the implementation item when there is one (empty:
    // no template).
    void AddPlatform(std::string_view name, std::string_view platform, std::string_view components,
                     std::string_view fields = "{}", std::string_view type = kGameItem);
    // Any other item, listed in the loader.
    void AddItem(std::string_view path, std::string_view type, std::string_view name, std::string_view fields);
    // Writes the loader over everything added.
    void Load();
    // Loads, then makes the registry (with its log gate open).
    Corvel::Social::SocialPlatforms& CreateRegistry();
    Engine::Ref<Corvel::Brolt::GameSocialPlatformInfo> Item(std::string_view name) const;
    Engine::Ref<Corvel::Social::SocialBase> Social(std::string_view name) const;
    Engine::LocalGamesService& service();
    bool Logged(Engine::LogType type, std::string_view message) const { return Count(type, message) > 0; }

    std::vector<std::string> events;

private:
    std::string entries_;
    int32_t guid_ = 0;
};

}  // namespace SocialTests
