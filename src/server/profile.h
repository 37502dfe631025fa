#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/i_app_module_post_initializer.h"
#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class AvatarInfo;
class CountryInfo;
class ProfileAnimationInfo;
class ProfileBackgroundInfo;
class SettingInfo;
class SmilePackInfo;

// The player's profile module: the profile token and default name from the device's
// identity module, the player's own fields from the profile data, the local start count,
// and the loaders every login and reload runs. The loaders are the components on the
// module's direct children, collected once after start-up.
class Profile : public Engine::Behaviour, public IAppModulePostInitializer {
public:
    // Hands a plain profile loader the reset flag and the profile data.
    class SimpleLoader : public IProfileCustomLoader {
    public:
        // `owner`, when set, is the component `loader` lives in: a destroyed owner is skipped.
        SimpleLoader(IProfileLoader* loader, Engine::Ref<Engine::Component> owner,
                     std::shared_ptr<IProfileLoader> owned = {})
            : loader(loader), _owner(std::move(owner)), _owned(std::move(owned)) {}
        void Reload(const ProfileReloadData& reloadData) override;

        IProfileLoader* loader;

    private:
        Engine::Ref<Engine::Component> _owner;
        std::shared_ptr<IProfileLoader> _owned;
    };

    // The first loader of every run: the player's own fields.
    class CommonDataLoader : public IProfileLoader {
    public:
        explicit CommonDataLoader(Profile* profile) : profile(profile) {}
        void Reload(bool reset, const ServerProfileData& data) override;

        Engine::Ref<Profile> profile;
    };

    static void DescribeType(Engine::Reflect::Module& module);

    static Profile* instance() { return _instance.get(); }

    Engine::Ref<CountryInfo> defaultCountry;
    // The language setting whose text other modules send to the server.
    Engine::Ref<SettingInfo> languageSettingInfo;
    int32_t minUserNameLength = 4;
    int32_t maxUserNameLength = 24;

    const std::optional<std::string>& profileToken() const { return _profileToken; }
    bool hasProfileToken() const { return _profileToken.has_value() && !_profileToken->empty(); }
    const std::optional<std::string>& defaultUserName() const { return _defaultUserName; }
    void set_defaultUserName(std::optional<std::string> value) { _defaultUserName = std::move(value); }

    const std::string& userName() const { return _userName; }
    const Engine::Ref<AvatarInfo>& userAvatarInfo() const { return _userAvatarInfo; }
    const Engine::Ref<ProfileBackgroundInfo>& profileBackgroundInfo() const { return _profileBackgroundInfo; }
    const Engine::Ref<ProfileAnimationInfo>& profileAnimationInfo() const { return _profileAnimationInfo; }
    const Engine::Ref<SmilePackInfo>& smilesPackInfo() const { return _smilesPackInfo; }
    int32_t serverSessionsCount() const { return _serverSessionsCount; }
    int32_t localSessionsCount() const { return _localSessionsCount; }
    // Tests; the count is otherwise the stored one plus this start.
    void set_localSessionsCount(int32_t value) { _localSessionsCount = value; }
    const Engine::Ref<CountryInfo>& country() const { return _countryInfo; }
    const std::optional<std::string>& regionCode() const { return _regionCode; }
    int32_t rating() const { return _rating; }
    int32_t maxRating() const { return _maxRating; }
    static const std::vector<char16_t>& userNameIgnoredChars() {
        static const std::vector<char16_t> chars{u'\n'};
        return chars;
    }

    // The ids the login sends: one element, the profile token as it is now (none before the
    // identity module answered).
    std::vector<std::optional<std::string>> GetIdentities() const { return {_profileToken}; }

    // UpdateLoaders, then the shared record of the local player.
    void PostInitialize() override;
    void UpdateLoaders();
    // Every login-result loader with the reply, then Reload.
    void Load(const ProfileReloadData& reloadData, const Json::JsonObject& loginResult);
    // Every change loader, in list order.
    void Reload(const ProfileReloadData& reloadData);

    // Forgets the live instance (tests).
    static void Reset() { _instance = {}; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct LoginLoader {
        Engine::Ref<Engine::Component> owner;
        ILoginResultLoader* loader;
    };
    // Forwards to a component's own custom loader while the component lives.
    class ComponentCustomLoader;

    Engine::Routine C_LoadProfileToken();
    void OnReloadSettings();

    static inline Engine::Ref<Profile> _instance;
    std::vector<std::shared_ptr<IProfileCustomLoader>> _changeLoaders;
    std::vector<LoginLoader> _loginLoaders;
    std::string _userName;
    int32_t _localSessionsCount = 0;
    Engine::Ref<AvatarInfo> _userAvatarInfo;
    Engine::Ref<ProfileBackgroundInfo> _profileBackgroundInfo;
    Engine::Ref<ProfileAnimationInfo> _profileAnimationInfo;
    Engine::Ref<SmilePackInfo> _smilesPackInfo;
    int32_t _serverSessionsCount = 0;
    std::optional<std::string> _profileToken;
    Engine::Ref<CountryInfo> _countryInfo;
    std::optional<std::string> _regionCode;
    int32_t _rating = 0;
    int32_t _maxRating = 0;
    std::optional<std::string> _defaultUserName;
    Engine::RoutineHandle _tokenRoutine;
};

}  // namespace Corvel::Brolt
