#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"

namespace Corvel::Brolt {

class BikePartModel;
class BikePartStyleInfo;

// Dresses one part model: the style's own material, else the model's material for the
// wanted level of detail, as an instanced copy on the model's renderer, with the style's
// texture and the part's colours in the numbered colour properties ("_Color1", ...).
//
// It reports only through `done` and never raises `completed`, so waiters poll `done`.
// With immediate loads of assets already at hand its routine never yields to the engine,
// and the job is done before Start returns. The routine runs on `context`: destroying it
// stops the routine and the job never reports done. Hold the job by shared_ptr.
class IntiBikePartMaterialJob : public Corvel::AsyncJob<bool> {
public:
    IntiBikePartMaterialJob(Engine::Ref<Engine::Behaviour> context, Engine::Ref<BikePartModel> model,
                            Engine::Ref<BikePartStyleInfo> styleInfo,
                            std::optional<std::vector<Engine::Color>> styleColors, int32_t materialIndex,
                            bool immediate);

    Engine::Ref<Engine::Behaviour> context;
    Engine::Ref<BikePartModel> model;
    Engine::Ref<BikePartStyleInfo> styleInfo;
    std::optional<std::vector<Engine::Color>> styleColors;
    bool immediate = false;
    int32_t materialIndex = 0;

    bool done() const override { return _done; }
    bool result() const override { return true; }
    // True when the model has a renderer to dress.
    bool NeedLoad() const;

protected:
    bool StartJob() override;

private:
    static Engine::Routine C_AsyncLoad(std::shared_ptr<IntiBikePartMaterialJob> job);

    bool _done = false;
};

}  // namespace Corvel::Brolt
