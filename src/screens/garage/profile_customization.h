#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "screens/garage/rider_menu.h"

namespace Engine {
class RenderTexture;
class SceneNode;
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel {
class GUIItemView;
}

namespace Corvel::Brolt {

class AvatarInfo;
class Profile;
class ProfileAnimationInfo;
class ProfileBackgroundInfo;
class RidePlayerData;
class RideUnitLoading;
class ServerProfile;
class SmilePackInfo;

// The profile look preview: the player's own racer card (bike, rider and user details) built
// from the profile, drawn by the preview unit's camera into `cameraTexture`. The four look
// choices change only the preview; hiding it sends the owned ones that differ from the
// profile's, one command after another.
class ProfileCustomization : public CustomizationBase {
public:
    // The preview changed.
    static inline Engine::Event<> changed;

    // Set from scene data.
    Engine::Ref<Engine::Transform> root;
    Engine::Ref<Engine::SceneNode> playerTemplate;
    Engine::Ref<Engine::RenderTexture> cameraTexture;

    Engine::Ref<RideUnitLoading> playerUnit;
    // The card's view; none when the template has none.
    Engine::Ref<GUIItemView> playerView;
    Engine::Ref<Profile> profile;
    Engine::Ref<ServerProfile> serverProfile;

    static ProfileCustomization* instance() { return _instance.get(); }
    static void ResetInstance() { _instance = {}; }

    // None before the first Show.
    const std::shared_ptr<RidePlayerData>& playerData() const { return _playerData; }

    Engine::Ref<ProfileBackgroundInfo> backgroundInfo() const;
    void set_backgroundInfo(const Engine::Ref<ProfileBackgroundInfo>& value);
    Engine::Ref<AvatarInfo> avatarInfo() const;
    void set_avatarInfo(const Engine::Ref<AvatarInfo>& value);
    Engine::Ref<ProfileAnimationInfo> animationInfo() const;
    void set_animationInfo(const Engine::Ref<ProfileAnimationInfo>& value);
    Engine::Ref<SmilePackInfo> smilePackInfo() const;
    void set_smilePackInfo(const Engine::Ref<SmilePackInfo>& value);

    void Init() override;
    // A new preview from the profile's current look.
    void Show();
    // Ends the preview and saves it.
    void Hide();
    // A fresh record from the profile; the unit keeps what it shows.
    void InitPlayerData();
    void PlayCurrentAnimation();
    // Queues the owned choices that differ from the profile's; they go out one at a time,
    // each once the one before has finished.
    void SaveData();
    // Changes queued or on their way.
    bool saving() const { return !_pendingChanges.empty() || _saveRoutine.isRunning(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnDestroy() override;

private:
    using Change = std::function<Engine::RoutineHandle(ServerProfile&)>;

    // Refreshes the card, marking it changed when asked, then raises `changed`.
    void RefreshView(bool markAsChanged);
    Engine::Routine C_SaveData();

    std::shared_ptr<RidePlayerData> _playerData;
    std::deque<Change> _pendingChanges;
    Engine::RoutineHandle _saveRoutine;
    static inline Engine::Ref<ProfileCustomization> _instance;
};

// Makes the preview's render texture when it wakes, before the preview on the same node
// (so it stands first there): render textures are no data kind.
class ProfileCustomizationTexture : public Engine::Behaviour {
public:
    int32_t width = 512;
    int32_t height = 512;
    int32_t depth = 24;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

}  // namespace Corvel::Brolt
