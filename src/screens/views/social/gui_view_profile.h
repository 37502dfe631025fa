#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IUserDataDetails;
class ProfileBackgroundInfo;

// The player's own profile screen: the server id, the live local record, the name, the
// background and the banned mark. Everything is read at each read; the game's facade
// redraws the open views after every profile change.
class GUIViewProfile : public Forms::Binding::GUIViewDataSource {
public:
    // "" before the first login and without the server profile.
    std::string profileId() const;
    std::shared_ptr<IUserDataDetails> userData() const;
    std::string userName() const;
    Engine::Ref<ProfileBackgroundInfo> profileBackgroundInfo() const;
    bool banned() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
