#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine {
class Texture2D;
namespace Reflect {
class Module;
}  // namespace Reflect
}  // namespace Engine

namespace Corvel::Brolt {

class IUserData;

// A user's remote picture: its item is the user record (a std::shared_ptr<IUserData>).
// Reading userPicture starts the download; while enabled the view updates its receivers
// each time a picture download ends.
class GUIItemViewIUserDataPicture : public GUIItemView {
public:
    std::shared_ptr<IUserData> userData() const;
    std::string avatarUrl() const;
    bool hasAvatarUrl() const { return !avatarUrl().empty(); }
    // None without an address.
    Engine::Ref<Engine::Texture2D> userPicture() const;
    bool hasUserPicture() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPictureDataChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt
