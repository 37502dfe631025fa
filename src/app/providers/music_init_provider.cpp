/*
 * Resolves the music setting when the job is made and applies it, together with the start
 * template, when the job starts. Nothing here is reported as a failure: a missing setting,
 * template or MusicStart leaves out its part and the job still completes.
 */
#include "app/providers/music_init_provider.h"

#include "app/audio/music.h"
#include "engine/core/component_factory.h"

namespace Corvel::Brolt::Providers {

std::shared_ptr<Jobs::IAsyncJob> MusicInitProvider::CreateInitJob() {
    return std::make_shared<MusicInitJob>(DB::DBItemReferenceUtils::To<AppSettingInfo>(&_musicSettingReference),
                                          _musicTemplate);
}

bool MusicInitProvider::MusicInitJob::StartJob() {
    // The setting says whether music is on and the mute is its inverse: true gives
    // set_mute(false). With no setting the mute stays as it was.
    if (settingInfo.get() != nullptr) Music::set_mute(!settingInfo->boolean());
    if (Engine::SceneNode* node = musicTemplate.get()) {
        if (MusicStart* start = node->GetComponent<MusicStart>()) start->Play();
    }
    OnCompleted();
    return true;
}

void MusicInitProvider::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<MusicInitProvider>(module, "Corvel.Brolt.Providers.MusicInitProvider")
        .Base<Engine::Behaviour>()
        .Interface<IAppInitProvider>()
        .Field("_musicSettingReference", &MusicInitProvider::_musicSettingReference, Reflect::Private | Reflect::Stored)
        .Field("_musicTemplate", &MusicInitProvider::_musicTemplate, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Brolt::Providers
