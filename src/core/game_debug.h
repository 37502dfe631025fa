#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// Sets the engine log's filter for the whole application for as long as it exists:
// from its Awake until its OnDestroy, which puts the filter back to let everything pass.
class GameDebug : public Engine::Behaviour {
public:
    // The least severe level the engine's log lets through.
    Engine::LogType filterLogType = Engine::LogType::Log;

    void InitFilter();
    void ResetFilter();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { InitFilter(); }
    void OnDestroy() override { ResetFilter(); }
};

}  // namespace Corvel
