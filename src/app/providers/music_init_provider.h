#pragma once

#include <memory>

#include "app/db/db_item.h"
#include "app/providers/i_app_init_provider.h"
#include "app/settings/setting_info.h"
#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"

namespace Corvel::Brolt::Providers {

// The start-up step that starts the music: the music's mute follows the music setting
// before the first track is asked for, so a player who turned music off never hears the
// first fade.
class MusicInitProvider : public Engine::Behaviour, public virtual IAppInitProvider {
public:
    // Sets the mute, plays the template's MusicStart, and completes inside Start.
    class MusicInitJob : public Jobs::AsyncJob {
    public:
        MusicInitJob(Engine::Ref<AppSettingInfo> settingInfo, Engine::Ref<Engine::SceneNode> musicTemplate)
            : settingInfo(std::move(settingInfo)), musicTemplate(std::move(musicTemplate)) {}

        Engine::Ref<AppSettingInfo> settingInfo;
        Engine::Ref<Engine::SceneNode> musicTemplate;

    protected:
        bool StartJob() override;
    };

    // A new job, not started; the setting reference must name an AppSettingInfo.
    std::shared_ptr<Jobs::IAsyncJob> CreateInitJob() override;

    static void DescribeType(Engine::Reflect::Module& module);

    DB::DBItemReference _musicSettingReference;
    Engine::Ref<Engine::SceneNode> _musicTemplate;
};

}  // namespace Corvel::Brolt::Providers
