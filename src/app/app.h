#pragma once

#include "app/build_info.h"
#include "app/db/app/implementation_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Corvel::Brolt {

// The application module. Here: which platform item and build item the application runs
// as.
class App : public Engine::Behaviour {
public:
    // Modules reload their local settings when it is raised (at game start and after a
    // settings wipe); they subscribe while enabled.
    static inline Engine::Event<> reloadSettings;

    // The build the application runs as, set at start; none when the platform has no
    // build item.
    const Engine::Ref<BuildInfo>& buildInfo() const { return _buildInfo; }
    void set_buildInfo(Engine::Ref<BuildInfo> value) { _buildInfo = std::move(value); }

    // The supported platform item with the smallest priority, the first of equal ones in
    // registry order; the empty-sequence error when no item is supported.
    static Engine::Ref<DB::App::AppPlatformInfo> FindCurrentPlatform();
    // The first build item for the platform item; none when there is none.
    static Engine::Ref<BuildInfo> FindBuild(const DB::App::AppPlatformInfo* platformInfo);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<BuildInfo> _buildInfo;
};

}  // namespace Corvel::Brolt
