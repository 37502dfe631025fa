#include "core/jobs/game_async_job_utils.h"

#include "engine/core/log.h"

namespace Corvel {

std::shared_ptr<Engine::WaitInstruction> AsyncJobUtils::AsYieldInstruction(const std::shared_ptr<Jobs::IAsyncJob>& job,
                                                                           bool start) {
    auto wait = Jobs::AsyncJobUtils::AsYieldInstruction(job, start);
    if (wait == nullptr) {
        Engine::Log::Warning("Null");
    }
    return wait;
}

Engine::Routine AsyncJobUtils::C_SmartRoutine(Engine::Routine routine) {
    while (routine.MoveNext()) {
        Engine::Yield value = routine.TakeCurrent();
        if (value.kind() != Engine::Yield::Kind::Routine) {
            co_yield std::move(value);
            continue;
        }
        Engine::Routine inner = C_SmartRoutine(value.TakeRoutine());
        while (inner.MoveNext()) {
            co_yield inner.TakeCurrent();
        }
    }
}

Engine::Routine AsyncJobUtils::C_CheckRoutineObject(Engine::Yield obj) {
    if (obj.kind() != Engine::Yield::Kind::Routine) {
        co_yield std::move(obj);
        co_return;
    }
    Engine::Routine flat = C_SmartRoutine(obj.TakeRoutine());
    while (flat.MoveNext()) {
        co_yield flat.TakeCurrent();
    }
}

}  // namespace Corvel
