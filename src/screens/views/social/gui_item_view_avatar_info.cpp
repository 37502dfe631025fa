/*
 * Narrows the row's data item to an avatar, compares it with the profile's current one and sends a
 * change request to the server profile module. The row keeps no state of its own here: info() is
 * worked out again on each call, and both equipped() and Equip() start from it.
 */
#include "screens/views/social/gui_item_view_avatar_info.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile.h"

namespace Corvel::Brolt::Views {

Engine::Ref<AvatarInfo> GUIItemViewAvatarInfo::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<AvatarInfo>(dynamic_cast<AvatarInfo*>(item.get()));
}

// Identity is decided by pointer, not by content. Testing own first matters: without it, an empty
// row would match a profile whose current avatar is null.
bool GUIItemViewAvatarInfo::equipped() const {
    const Engine::Ref<AvatarInfo> own = info();
    const Profile* profile = Profile::instance();
    return own && profile != nullptr && profile->userAvatarInfo().get() == own.get();
}

// Nothing is marked as equipped locally, so equipped() keeps its answer until the profile itself
// reports the new avatar.
void GUIItemViewAvatarInfo::Equip() {
    const Engine::Ref<AvatarInfo> own = info();
    if (!own) return;
    if (ServerProfile* server = AppModules::GetInstance<ServerProfile>()) server->ChangeUserAvatar(own.get());
}

void GUIItemViewAvatarInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewAvatarInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIItemViewAvatarInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("equipped", &T::equipped)
        .Method("Equip", &T::Equip);
}

}  // namespace Corvel::Brolt::Views
