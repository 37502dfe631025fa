#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace Corvel::Brolt {

// The start-up timing log: records of what happened when, kept for the whole run and
// written to the engine log as they come. Where an AppInitSteps component is placed it
// keeps its node across scene loads, and draws its overlay in the debug GUI (when that is
// switched on): a box at the screen's top left with the seconds since start-up and one line
// per record, as the records stand in that frame.
class AppInitSteps : public Engine::Behaviour {
public:
    class TimeStep {
    public:
        TimeStep(std::string name, float time, float deltaTime);

        const std::string name;
        // Real seconds since the application started.
        const float time;
        // Since the previous record (since 0 for the first).
        const float deltaTime;
        // "{0} on: {1:0.000} s ({2:0.000} s)" of the three above.
        const std::string title;
    };

    // Writes one record: callable from anywhere at any time (main thread).
    static void AddTimeStep(std::string_view name);
    static const std::vector<TimeStep>& timeSteps() { return _timeSteps; }
    // Forgets the records (tests; a new player context).
    static void Reset() { _timeSteps.clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnGUI() override;

private:
    static inline std::vector<TimeStep> _timeSteps;
};

}  // namespace Corvel::Brolt
