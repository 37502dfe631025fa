/*
 * Fills the player's fields from the server profile and passes each login and reload on to the
 * loaders found on the child nodes. Load runs the login-result loaders first and then the same
 * Reload that later changes use. UpdateLoaders must have run before either, as both lists are
 * empty until then. The token and default name come separately, from a routine started in Awake
 * that waits for the identity module, so a reload can run before they are there.
 */
#include "server/profile.h"

#include "app/app.h"
#include "app/app_modules.h"
#include "app/settings/setting_info.h"
#include "app/stores/db_store.h"
#include "core/extra/game_extra_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "race/smile_pack_info.h"
#include "server/country_info.h"
#include "server/profile_cosmetics.h"
#include "server/profile_identity.h"
#include "social/users/local_player_data.h"

namespace Corvel::Brolt {

class Profile::ComponentCustomLoader : public IProfileCustomLoader {
public:
    ComponentCustomLoader(IProfileCustomLoader* loader, Engine::Ref<Engine::Component> owner)
        : _loader(loader), _owner(std::move(owner)) {}
    void Reload(const ProfileReloadData& reloadData) override {
        if (_owner) _loader->Reload(reloadData);
    }

private:
    // Points into the component and cannot tell when that is destroyed, so `_owner` has to be
    // tested before each use.
    IProfileCustomLoader* _loader;
    Engine::Ref<Engine::Component> _owner;
};

void Profile::SimpleLoader::Reload(const ProfileReloadData& reloadData) {
    // Either reference keeps `loader` usable: the built-in loader is held through `_owned` and has
    // no component, while a component's loader has only `_owner`. The call is skipped when neither
    // is set any more.
    if (!_owned && !_owner) return;
    loader->Reload(reloadData.reset, reloadData.profileData());
}

void Profile::CommonDataLoader::Reload(bool reset, const ServerProfileData& data) {
    (void)reset;  // every run re-reads everything
    Profile* target = profile.get();
    if (target == nullptr) return;
    const Json::Hash& json = data.data();
    Engine::Ref<CountryInfo> country = data.GetDBItem<CountryInfo>("countryCode");
    target->_countryInfo = country ? country : target->defaultCountry;
    std::string region;
    if (Json::JsonValuesUtils::TryGet(json, "regionCode", region, std::string())) {
        target->_regionCode = region;
    } else {
        // Cleared so that the region of an earlier login does not stay when the new data has none.
        target->_regionCode.reset();
    }
    std::string name;
    // The default name is read at this moment. If the token routine delivers it later, `_userName`
    // keeps its value until the next reload.
    target->_userName = Json::JsonValuesUtils::TryGet(json, "userName", name, std::string())
                            ? name
                            : target->_defaultUserName.value_or(std::string());
    // The avatar is always the one the id picks; the profile's own choice is not read.
    target->_userAvatarInfo = AvatarInfoUtils::GetAvatarById(data.id());
    target->_profileBackgroundInfo = ProfileBackgroundInfoUtils::GetBackgroundOrDefault(json, data.id());
    target->_profileAnimationInfo = ProfileAnimationInfoUtils::GetAnimationOrDefault(json, data.id());
    target->_smilesPackInfo = SmilesPackInfoUtils::GetSmilesPackOrDefault(json, data.id());
    // A missing number sets the field back to 0 instead of keeping the previous one.
    target->_serverSessionsCount = data.GetInt32("sessionsCount", 0);
    target->_rating = data.GetInt32("globalRating", 0);
    target->_maxRating = data.GetInt32("maxRating", 0);
}

void Profile::Awake() {
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    _countryInfo = defaultCountry;
    _tokenRoutine = StartRoutine(&Profile::C_LoadProfileToken);
}

void Profile::OnEnable() { App::reloadSettings.Add(this, &Profile::OnReloadSettings); }

void Profile::OnDisable() { App::reloadSettings.Remove(this, &Profile::OnReloadSettings); }

void Profile::OnDestroy() {
    // A second Profile that is destroyed must not clear the registration of the live one.
    if (_instance.get() == this) _instance = {};
}

void Profile::OnReloadSettings() {
    // With 4 stored, the count becomes 5 and 5 is written back; with no stored value it starts
    // from 0 and becomes 1.
    DB::DBSettingsUtils::LoadSettings(this, [this](const std::shared_ptr<Json::Hash>& settings) {
        _localSessionsCount = Json::JsonValuesUtils::GetInt32(settings, "localSessions", 0);
    });
    ++_localSessionsCount;
    DB::DBSettingsUtils::SaveSettings(this, true, [this](const std::shared_ptr<Json::Hash>& settings) {
        settings->SetValue("localSessions", Engine::Any(_localSessionsCount));
    });
}

void Profile::PostInitialize() {
    UpdateLoaders();
    LocalPlayerData::CreateInstance();
}

// Rebuilds both lists from nothing, so repeated calls add no duplicates. Only direct children are
// searched, and their order, then the component order on each, is the order in which loaders run.
// Components added later take part only after another call.
void Profile::UpdateLoaders() {
    _changeLoaders.clear();
    _loginLoaders.clear();
    auto common = std::make_shared<CommonDataLoader>(this);
    // Put in first so that the loaders after it already find the new name, country and ratings in
    // the profile. The shared pointer is passed as well because no component owns this loader.
    _changeLoaders.push_back(std::make_shared<SimpleLoader>(common.get(), Engine::Ref<Engine::Component>(), common));
    const Engine::SceneNode& node = sceneNode();
    for (int32_t i = 0; i < node.childCount(); ++i) {
        for (Engine::Component* component : node.GetChildNode(i).GetComponents<Engine::Component>()) {
            Engine::Ref<Engine::Component> owner(component);
            if (auto* login = dynamic_cast<ILoginResultLoader*>(component)) _loginLoaders.push_back({owner, login});
            // The custom interface wins: a component that implements both is entered once and
            // reloaded once per run. The login interface is tested apart from these, so one
            // component can be on both lists.
            if (auto* custom = dynamic_cast<IProfileCustomLoader*>(component)) {
                _changeLoaders.push_back(std::make_shared<ComponentCustomLoader>(custom, owner));
            } else if (auto* plain = dynamic_cast<IProfileLoader*>(component)) {
                _changeLoaders.push_back(std::make_shared<SimpleLoader>(plain, owner));
            }
        }
    }
}

void Profile::Load(const ProfileReloadData& reloadData, const Json::JsonObject& loginResult) {
    // A loader may rebuild the lists or destroy modules: walk copies, skip the dead.
    const std::vector<LoginLoader> loginLoaders = _loginLoaders;
    for (const LoginLoader& entry : loginLoaders) {
        if (entry.owner) entry.loader->LoadLoginResult(loginResult);
    }
    Reload(reloadData);
}

void Profile::Reload(const ProfileReloadData& reloadData) {
    // The copied shared pointers also keep each wrapper alive if a loader calls UpdateLoaders,
    // which clears the member list during this loop.
    const std::vector<std::shared_ptr<IProfileCustomLoader>> loaders = _changeLoaders;
    for (const auto& loader : loaders) loader->Reload(reloadData);
}

Engine::Routine Profile::C_LoadProfileToken() {
    // Until the identity module answers, hasProfileToken is false and GetIdentities returns one
    // empty element.
    _profileToken.reset();
    _defaultUserName.reset();
    ProfileUniqueIdentifier* identity = AppModules::GetInstance<ProfileUniqueIdentifier>();
    if (identity == nullptr) {
        Engine::Log::Error("No ProfileUniqueIdentifier module: the profile has no token");
        co_return;
    }
    // The routine can be suspended for long, and the module may be destroyed meanwhile. The
    // reference shows this on each resume, where the raw pointer would dangle; the token then
    // stays unset.
    Engine::Ref<ProfileUniqueIdentifier> alive(identity);
    while (alive && !alive->CanGetIdientifier()) co_yield nullptr;
    if (!alive) co_return;
    _profileToken = alive->GetIdentifier();
    _defaultUserName = alive->GetDefaultName();
}

// The token itself is not described, only whether there is one.
void Profile::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Profile>(module, "Corvel.Brolt.Profile")
        .Base<Engine::Behaviour>()
        .Interface<IAppModulePostInitializer>()
        .Field("defaultCountry", &Profile::defaultCountry)
        .Field("languageSettingInfo", &Profile::languageSettingInfo)
        .Field("minUserNameLength", &Profile::minUserNameLength)
        .Field("maxUserNameLength", &Profile::maxUserNameLength)
        .Property("userName", &Profile::userName)
        .Property("serverSessionsCount", &Profile::serverSessionsCount)
        .Property("localSessionsCount", &Profile::localSessionsCount)
        .Property("rating", &Profile::rating)
        .Property("maxRating", &Profile::maxRating)
        .Property("hasProfileToken", &Profile::hasProfileToken)
        .Method("PostInitialize", &Profile::PostInitialize)
        .Method("UpdateLoaders", &Profile::UpdateLoaders);
}

}  // namespace Corvel::Brolt
