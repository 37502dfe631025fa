#pragma once

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Social {
class SocialPlatformInfo;
}

namespace Corvel::Brolt {

class GameSocialPlatformInfo;
class SocialMenu;
class SocialMenuElementInfo;

// The invite panel of one platform: signs in through the platform's menu and runs its
// invite entry. It redraws on the platform events of its own platform while enabled.
class GUIViewSocialInviteFriends : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data.
    Engine::Ref<GameSocialPlatformInfo> _platformInfo;
    Engine::Ref<SocialMenuElementInfo> _inviteElement;

    // The platform is supported here and its platform object exists and is initialised.
    bool isInitalized() const;
    // Initialised and signed in.
    bool isLoggedIn() const;

    void G_Login();
    void G_Invite();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    SocialMenu* Menu() const;
    void OnPlatformEvent(Engine::Ref<Social::SocialPlatformInfo> platform);
};

}  // namespace Corvel::Brolt
