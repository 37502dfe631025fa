#include "app/app_init_steps.h"

#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "utility/debugging/engine_debug_utils.h"

namespace Corvel::Brolt {

AppInitSteps::TimeStep::TimeStep(std::string name, float time, float deltaTime)
    : name(std::move(name)),
      time(time),
      deltaTime(deltaTime),
      title(Engine::Format("{0} on: {1:0.000} s ({2:0.000} s)", this->name, time, deltaTime)) {}

void AppInitSteps::AddTimeStep(std::string_view name) {
    const float lastStepAt = _timeSteps.empty() ? 0.0f : _timeSteps.back().time;
    const float time = Engine::Time::realtimeSinceStartup();
    _timeSteps.emplace_back(std::string(name), time, time - lastStepAt);
    Debugging::EngineDebugUtils::SeparateLog(Engine::LogType::Log, Engine::Any(_timeSteps.back().title));
}

void AppInitSteps::Start() { Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(this)); }

void AppInitSteps::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppInitSteps>(module, "Corvel.Brolt.AppInitSteps")
        .Base<Engine::Behaviour>()
        .Method("AddTimeStep", &AppInitSteps::AddTimeStep);
}

}  // namespace Corvel::Brolt
