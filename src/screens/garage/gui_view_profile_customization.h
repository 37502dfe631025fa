#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine {
class RenderTexture;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

class AvatarInfo;
class ProfileAnimationInfo;
class ProfileBackgroundInfo;
class ProfileCustomization;
class SmileInfo;
class SmilePackInfo;

// The look preview's source: the four previewed choices, read and written through the
// preview found when shown, and the previewed emote pack's emotes.
class GUIViewProfileCustomization : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<ProfileBackgroundInfo> currentBackgroundInfo() const;
    void set_currentBackgroundInfo(const Engine::Ref<ProfileBackgroundInfo>& value);
    Engine::Ref<AvatarInfo> currentAvatarInfo() const;
    void set_currentAvatarInfo(const Engine::Ref<AvatarInfo>& value);
    Engine::Ref<ProfileAnimationInfo> currentAnimationInfo() const;
    void set_currentAnimationInfo(const Engine::Ref<ProfileAnimationInfo>& value);
    Engine::Ref<SmilePackInfo> currentSmilePackInfo() const;
    void set_currentSmilePackInfo(const Engine::Ref<SmilePackInfo>& value);
    // The card's render texture, for the screen's texture widget; none without a preview.
    Engine::Ref<Engine::RenderTexture> cameraTexture() const;
    // Empty without a previewed pack.
    std::vector<Engine::Ref<SmileInfo>> smiles() const;

    void PlayCurrentAnimation();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPreviewChanged() { MarkAsChanged(); }

    Engine::Ref<ProfileCustomization> _customization;
};

}  // namespace Corvel::Brolt
