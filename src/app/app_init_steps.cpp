/*
 * Keeps a static list of timed start-up records and shows it in the log and in an on-screen
 * overlay. AddTimeStep needs no component to exist; a placed component only draws what the list
 * holds.
 */
#include "app/app_init_steps.h"

#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "utility/debugging/engine_debug_utils.h"

namespace Corvel::Brolt {

// The title reads this->name because the parameter of the same name has been moved from by then.
// It relies on name being declared before title, as members are initialised in declaration order.
AppInitSteps::TimeStep::TimeStep(std::string name, float time, float deltaTime)
    : name(std::move(name)),
      time(time),
      deltaTime(deltaTime),
      title(Engine::Format("{0} on: {1:0.000} s ({2:0.000} s)", this->name, time, deltaTime)) {}

void AppInitSteps::AddTimeStep(std::string_view name) {
    // The first record is measured from 0: records at 1.2 s and 1.5 s get deltas of 1.2 and 0.3.
    const float lastStepAt = _timeSteps.empty() ? 0.0f : _timeSteps.back().time;
    const float time = Engine::Time::realtimeSinceStartup();
    _timeSteps.emplace_back(std::string(name), time, time - lastStepAt);
    Debugging::EngineDebugUtils::SeparateLog(Engine::LogType::Log, Engine::Any(_timeSteps.back().title));
}

void AppInitSteps::Start() { Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(this)); }

void AppInitSteps::OnGUI() {
    const auto count = static_cast<float>(_timeSteps.size());
    // The height fits the clock line and 30 units per record: three records give 130, which is
    // where the last label, starting at 100, ends.
    Engine::DebugGui::Box(Engine::Rect(0.0f, 0.0f, 510.0f, 30.0f * count + 40.0f), "");
    Engine::DebugGui::Label(Engine::Rect(10.0f, 10.0f, 500.0f, 30.0f),
                            Engine::Format("{0:0.00}", Engine::Time::realtimeSinceStartup()));
    // By index: the records are read as they stand in this pass.
    for (size_t i = 0; i < _timeSteps.size(); ++i) {
        Engine::DebugGui::Label(Engine::Rect(10.0f, 40.0f + 30.0f * static_cast<float>(i), 500.0f, 30.0f),
                                _timeSteps[i].title);
    }
}

void AppInitSteps::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppInitSteps>(module, "Corvel.Brolt.AppInitSteps")
        .Base<Engine::Behaviour>()
        .Method("AddTimeStep", &AppInitSteps::AddTimeStep);
}

}  // namespace Corvel::Brolt
