#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "core/jobs/async_job.h"
#include "engine/lang/errors.h"

namespace Corvel {

// Another job seen through a conversion of its result. Starting it starts the inner job;
// it is done when the inner job is done, and reports only through `done` (its progress is
// 0 until then, not the inner job's). The result is converted afresh on every read.
template <typename T, typename TResult>
class AsyncJobWrapper : public AsyncJob<TResult> {
public:
    AsyncJobWrapper(std::shared_ptr<AsyncJob<T>> job, std::function<TResult(T)> getResult)
        : job(std::move(job)), _getResult(std::move(getResult)) {}

    bool done() const override { return Inner().done(); }
    TResult result() const override {
        if (!_getResult) throw Engine::NullReferenceException();
        return _getResult(Inner().result());
    }

    std::shared_ptr<AsyncJob<T>> job;

protected:
    bool StartJob() override { return Inner().Start(); }

private:
    AsyncJob<T>& Inner() const {
        if (job == nullptr) throw Engine::NullReferenceException();
        return *job;
    }

    std::function<TResult(T)> _getResult;
};

}  // namespace Corvel
