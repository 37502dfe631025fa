#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Social {
class SocialBase;
class SocialPlatformInfo;
}  // namespace Corvel::Social

namespace Corvel::Brolt {
class GameSocialPlatformInfo;
class SocialMenu;
class SocialMenuElementInfo;
}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Views {

// A platform row of the social screen: its item is the GameSocialPlatformInfo. A platform
// without a platform object (unsupported here, or without a template) reads as not
// initialised and not signed in. While enabled the row redraws on the platform events that
// name its own platform.
class GUIItemViewGameSocialPlatformInfo : public GUIDBItemView {
public:
    // None for an empty row or an item of another kind.
    Engine::Ref<GameSocialPlatformInfo> info() const;
    bool canLoginManually() const;
    bool canLogoutManually() const;
    Engine::Ref<Social::SocialBase> socialBase() const;
    Engine::Ref<SocialMenu> socialMenu() const;
    bool isInitialized() const;
    bool loggedIn() const;
    // Empty while signed out, whatever the platform would answer.
    std::string socialPlayerName() const;
    std::string socialPlayerId() const;
    std::vector<Engine::Ref<SocialMenuElementInfo>> menuElements() const;
    std::vector<Engine::Ref<SocialMenuElementInfo>> alwaysAvailableMenuElements() const;

    // Through the platform's social menu; nothing without one.
    void Login();
    void Logout();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlatformEvent(Engine::Ref<Social::SocialPlatformInfo> platform);
};

}  // namespace Corvel::Brolt::Views
