/*
 * Starts a platform component at most once and lists its state and Init for reflection.
 */
#include "app/platform_enter_point.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void PlatformEnterPoint::Init() {
    if (started_) return;
    // Set before OnInit, so a call to Init from within OnInit returns at once instead of starting
    // twice.
    started_ = true;
    OnInit();
}

void PlatformEnterPoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<PlatformEnterPoint>(module, "Corvel.Brolt.PlatformEnterPoint")
        .Base<Engine::Behaviour>()
        .Property("started", &PlatformEnterPoint::started)
        .Property("done", &PlatformEnterPoint::done)
        .Property("progress", &PlatformEnterPoint::progress)
        .Method<void()>("Init", &PlatformEnterPoint::Init);
}

}  // namespace Corvel::Brolt
