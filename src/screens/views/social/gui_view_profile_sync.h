#pragma once

#include <string>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class ProfileSync;
}

namespace Corvel::Brolt::Views {

// The profile transfer panel: this device's token with its time left on the server's
// clock, and the token of another profile typed to link this device to it. Without the
// module there is no token and the buttons send nothing.
class GUIViewProfileSync : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<ProfileSync> module() const;
    bool hasMyToken() const { return myTokenTimeLeft() > 0; }
    std::string myToken() const;
    // Seconds until the token expires, 0 once it has.
    float myTokenTimeLeft() const;
    bool hasOtherToken() const { return !otherToken().empty(); }
    std::string otherToken() const;
    void set_otherToken(const std::string& value);

    // Asks for a token only when there is no valid one.
    void RefreshToken();
    // Asks for a new token anyway.
    void GetToken();
    // Sends the typed token; on success the other profile is loaded in place of this one.
    void SyncWithOtherProfile();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTokenChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt::Views
