/*
 * Shows a user's remote picture by asking RemotePictureCache afresh at each read, and stores no
 * texture itself. The first read usually finds nothing and starts the download; when one ends, the
 * cache's event marks the view as changed, its receivers read again and then get the picture.
 */
#include "social/users/gui_item_view_i_user_data_picture.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/texture2d.h"
#include "social/users/remote_picture_cache.h"
#include "social/users/user_data.h"

namespace Corvel::Brolt {

std::shared_ptr<IUserData> GUIItemViewIUserDataPicture::userData() const {
    return GetItem<std::shared_ptr<IUserData>>();
}

// Returns a copy, so the text stays valid whatever happens to the user record afterwards.
std::string GUIItemViewIUserDataPicture::avatarUrl() const {
    const std::shared_ptr<IUserData> user = userData();
    return user ? user->avatarUrl() : std::string();
}

Engine::Ref<Engine::Texture2D> GUIItemViewIUserDataPicture::userPicture() const {
    const std::string url = avatarUrl();
    if (url.empty()) return {};
    // An empty result can mean still loading, failed, refused or no cache module; the view does
    // not tell them apart.
    return RemotePictureCache::GetTexture(url, true);
}

// Goes through userPicture, so merely asking this can start the download.
bool GUIItemViewIUserDataPicture::hasUserPicture() const { return static_cast<bool>(userPicture()); }

void GUIItemViewIUserDataPicture::OnEnable() {
    GUIItemView::OnEnable();
    // The event carries no address, so a download for another user's picture also makes this view
    // update.
    RemotePictureCache::dataChanged.Add(this, &GUIItemViewIUserDataPicture::OnPictureDataChanged);
}

void GUIItemViewIUserDataPicture::OnDisable() {
    RemotePictureCache::dataChanged.Remove(this, &GUIItemViewIUserDataPicture::OnPictureDataChanged);
    GUIItemView::OnDisable();
}

void GUIItemViewIUserDataPicture::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIItemViewIUserDataPicture>(module, "Corvel.Brolt.GUIItemViewIUserDataPicture")
        .Base<GUIItemView>()
        .Property("userData", &GUIItemViewIUserDataPicture::userData)
        .Property("avatarUrl", &GUIItemViewIUserDataPicture::avatarUrl)
        .Property("hasAvatarUrl", &GUIItemViewIUserDataPicture::hasAvatarUrl)
        .Property("userPicture", &GUIItemViewIUserDataPicture::userPicture)
        .Property("hasUserPicture", &GUIItemViewIUserDataPicture::hasUserPicture);
}

}  // namespace Corvel::Brolt
