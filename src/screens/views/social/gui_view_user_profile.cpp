/*
 * Keeps only a player's id and looks the record up again whenever a binding reads it. The id comes
 * from the opening arguments or from the saved frame data, and cache or clan events make the
 * bindings read again.
 */
#include "screens/views/social/gui_view_user_profile.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "social/clans/clans.h"
#include "social/users/user_data_cache.h"
#include "social/users/user_data_utils.h"
#include "widgets/views/gui_view_arguments.h"

namespace Corvel::Brolt::Views {

// Both hasUserData and isCurrent come through here, so one redraw may ask the cache several times.
std::shared_ptr<IUserDataDetails> GUIViewUserProfile::userData() const {
    if (_profileId.empty()) return nullptr;
    UserDataDetailsCache* cache = AppModules::GetInstance<UserDataDetailsCache>();
    return cache != nullptr ? cache->GetData(_profileId, true) : nullptr;
}

// False while there is no record, even if the id is the local player's.
bool GUIViewUserProfile::isCurrent() const {
    const std::shared_ptr<IUserDataDetails> user = userData();
    return user != nullptr && UserDataUtils::IsLocalPlayer(user.get());
}

void GUIViewUserProfile::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    try {
        // An argument of the wrong type is logged and leaves no id, so the screen shows no player
        // instead of the one before.
        _profileId = TextArgument(argArray, kProfileIdArg);
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this));
        _profileId.clear();
    }
    // Before the view is shown, the new id simply waits for the first read.
    if (showed()) MarkAsChanged();
}

void GUIViewUserProfile::OnLoadData(const Json::HashPtr& data) {
    const Engine::Any* stored = data ? data->Get(kSavedIdKey) : nullptr;
    // A missing or unreadable entry clears the id, so one from an earlier use cannot remain.
    if (stored == nullptr || !stored->TryGet(_profileId)) _profileId.clear();
}

void GUIViewUserProfile::OnSaveData(const Json::HashPtr& data) {
    if (data) data->SetValue(kSavedIdKey, Engine::Any(_profileId));
}

// The clan events are watched too, because a change of clan also has to redraw the screen.
void GUIViewUserProfile::OnEnable() {
    GUIViewDataSource::OnEnable();
    Clans::currentClanChanged.Add(this, &GUIViewUserProfile::OnDataSourceChanged);
    Clans::currentClanDataChanged.Add(this, &GUIViewUserProfile::OnDataSourceChanged);
    UserDataDetailsCache::dataChanged.Add(this, &GUIViewUserProfile::OnDataSourceChanged);
}

// Undoes OnEnable in reverse order, with the base class last.
void GUIViewUserProfile::OnDisable() {
    UserDataDetailsCache::dataChanged.Remove(this, &GUIViewUserProfile::OnDataSourceChanged);
    Clans::currentClanDataChanged.Remove(this, &GUIViewUserProfile::OnDataSourceChanged);
    Clans::currentClanChanged.Remove(this, &GUIViewUserProfile::OnDataSourceChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewUserProfile::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewUserProfile;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIViewUserProfile")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("_profileId", &T::_profileId)
        .Property("userData", &T::userData)
        .Property("hasUserData", &T::hasUserData)
        .Property("isCurrent", &T::isCurrent);
}

}  // namespace Corvel::Brolt::Views
