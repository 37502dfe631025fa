#pragma once

#include <functional>
#include <utility>

#include "core/jobs/async_job.h"
#include "engine/lang/errors.h"

namespace Corvel {

// A job over an action that calls back with a value once its work is over. It reports
// only through `done` (its `completed` is never raised); wait on it by polling. A second
// call of the callback is ignored.
template <typename T>
class AsyncJobAction : public AsyncJob<T> {
public:
    explicit AsyncJobAction(std::function<void(std::function<void(T)>)> action) : action(std::move(action)) {}

    bool done() const override { return _done; }
    T result() const override { return _result; }

    std::function<void(std::function<void(T)>)> action;

protected:
    bool StartJob() override {
        if (!action) throw Engine::NullReferenceException();
        auto self = this->template SharedSelf<AsyncJobAction>();
        action([self](T value) {
            if (self->_done) return;
            self->_done = true;
            self->_result = std::move(value);
        });
        return true;
    }

private:
    bool _done = false;
    T _result{};
};

}  // namespace Corvel
