/*
 * Lets a row show a profile background and ask for it to be put on. The data item is narrowed on
 * each call, compared with the background held by the profile, and passed to the server profile
 * module on Equip(). As no flag is stored here, the equipped mark changes only when the profile
 * does.
 */
#include "screens/views/social/gui_item_view_profile_background_info.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile.h"

namespace Corvel::Brolt::Views {

// A null item and an item of another type both leave the cast as null, which gives an empty Ref.
Engine::Ref<ProfileBackgroundInfo> GUIItemViewProfileBackgroundInfo::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<ProfileBackgroundInfo>(dynamic_cast<ProfileBackgroundInfo*>(item.get()));
}

// True only for the very object the profile refers to. The check on own keeps an empty row from
// matching a profile that has no background.
bool GUIItemViewProfileBackgroundInfo::equipped() const {
    const Engine::Ref<ProfileBackgroundInfo> own = info();
    const Profile* profile = Profile::instance();
    return own && profile != nullptr && profile->profileBackgroundInfo().get() == own.get();
}

// Silently does nothing for an empty row or without the server profile module, so a caller gets no
// sign that no request was sent.
void GUIItemViewProfileBackgroundInfo::Equip() {
    const Engine::Ref<ProfileBackgroundInfo> own = info();
    if (!own) return;
    if (ServerProfile* server = AppModules::GetInstance<ServerProfile>()) server->ChangeUserBackground(own.get());
}

void GUIItemViewProfileBackgroundInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewProfileBackgroundInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIItemViewProfileBackgroundInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("equipped", &T::equipped)
        .Method("Equip", &T::Equip);
}

}  // namespace Corvel::Brolt::Views
