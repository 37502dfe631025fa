/*
 * Exposes the profile preview to bound widgets without keeping a copy of any choice. Reads and
 * writes go through the reference taken in OnShow, and each accessor copes with its absence by
 * returning an empty value or doing nothing. A write ends in the preview's changed event, which
 * marks this source as changed while the view is enabled, so widgets also follow changes made
 * elsewhere.
 */
#include "screens/garage/gui_view_profile_customization.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/texture.h"
#include "race/smile_pack_info.h"
#include "screens/garage/profile_customization.h"
#include "server/profile_cosmetics.h"

namespace Corvel::Brolt {

void GUIViewProfileCustomization::OnShow() {
    // Looked up again at every show; a preview created after this point is not picked up until the
    // next one.
    _customization = Engine::Ref<ProfileCustomization>(ProfileCustomization::instance());
    GUIViewDataSource::OnShow();
}

// The event is static and outlives any single preview, so the subscription follows the view's
// enabled state and needs no preview to exist.
void GUIViewProfileCustomization::OnEnable() {
    ProfileCustomization::changed.Add(this, &GUIViewProfileCustomization::OnPreviewChanged);
}

void GUIViewProfileCustomization::OnDisable() {
    // Must name the same object and method as the Add in OnEnable, or the event would go on
    // calling a disabled view.
    ProfileCustomization::changed.Remove(this, &GUIViewProfileCustomization::OnPreviewChanged);
}

// This is the previewed choice, which can differ from the one stored in the profile until the
// preview is saved.
Engine::Ref<ProfileBackgroundInfo> GUIViewProfileCustomization::currentBackgroundInfo() const {
    return _customization ? _customization->backgroundInfo() : Engine::Ref<ProfileBackgroundInfo>();
}

// Writes to the preview only; nothing is sent to the server until the preview saves its data.
// Without player data in the preview the value is dropped and no event follows.
void GUIViewProfileCustomization::set_currentBackgroundInfo(const Engine::Ref<ProfileBackgroundInfo>& value) {
    if (ProfileCustomization* customization = _customization.get()) customization->set_backgroundInfo(value);
}

Engine::Ref<AvatarInfo> GUIViewProfileCustomization::currentAvatarInfo() const {
    return _customization ? _customization->avatarInfo() : Engine::Ref<AvatarInfo>();
}

void GUIViewProfileCustomization::set_currentAvatarInfo(const Engine::Ref<AvatarInfo>& value) {
    if (ProfileCustomization* customization = _customization.get()) customization->set_avatarInfo(value);
}

Engine::Ref<ProfileAnimationInfo> GUIViewProfileCustomization::currentAnimationInfo() const {
    return _customization ? _customization->animationInfo() : Engine::Ref<ProfileAnimationInfo>();
}

// Unlike the other three choices, setting this one also plays the animation on the previewed
// rider.
void GUIViewProfileCustomization::set_currentAnimationInfo(const Engine::Ref<ProfileAnimationInfo>& value) {
    if (ProfileCustomization* customization = _customization.get()) customization->set_animationInfo(value);
}

Engine::Ref<SmilePackInfo> GUIViewProfileCustomization::currentSmilePackInfo() const {
    return _customization ? _customization->smilePackInfo() : Engine::Ref<SmilePackInfo>();
}

void GUIViewProfileCustomization::set_currentSmilePackInfo(const Engine::Ref<SmilePackInfo>& value) {
    if (ProfileCustomization* customization = _customization.get()) customization->set_smilePackInfo(value);
}

// Read straight from the preview's field, so it is empty when no texture was assigned or created
// there.
Engine::Ref<Engine::RenderTexture> GUIViewProfileCustomization::cameraTexture() const {
    return _customization ? _customization->cameraTexture : Engine::Ref<Engine::RenderTexture>();
}

std::vector<Engine::Ref<SmileInfo>> GUIViewProfileCustomization::smiles() const {
    // The local reference holds the pack while its list is copied into the result; callers can
    // change their copy without touching the pack.
    const Engine::Ref<SmilePackInfo> pack = currentSmilePackInfo();
    return pack ? pack->smiles : std::vector<Engine::Ref<SmileInfo>>{};
}

void GUIViewProfileCustomization::PlayCurrentAnimation() {
    if (ProfileCustomization* customization = _customization.get()) customization->PlayCurrentAnimation();
}

// --- Registration ---

void GUIViewProfileCustomization::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewProfileCustomization;
    // The emote list and the texture are registered with a getter alone, so bindings can read them
    // but not assign them.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewProfileCustomization")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("currentBackgroundInfo", &T::currentBackgroundInfo, &T::set_currentBackgroundInfo)
        .Property("currentAvatarInfo", &T::currentAvatarInfo, &T::set_currentAvatarInfo)
        .Property("currentAnimationInfo", &T::currentAnimationInfo, &T::set_currentAnimationInfo)
        .Property("currentSmilePackInfo", &T::currentSmilePackInfo, &T::set_currentSmilePackInfo)
        .Property("smiles", &T::smiles)
        .Property("cameraTexture", &T::cameraTexture)
        .Method("PlayCurrentAnimation", &T::PlayCurrentAnimation);
}

}  // namespace Corvel::Brolt
