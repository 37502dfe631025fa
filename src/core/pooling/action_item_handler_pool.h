#pragma once

#include <memory>

#include "core/pooling/action_item_handler.h"
#include "core/pooling/object_pool.h"

namespace Corvel::Pooling::Lambda {

// The process-wide pool of one action handler class, made on first use. Giving a handler
// back clears its action and extra arguments, so a pooled handler holds no references.
template <typename T, typename... TArgs>
class ActionItemHandlerPool {
public:
    using Handler = Corvel::Lambda::ActionItemHandler<T, TArgs...>;

    ActionItemHandlerPool() = delete;

    static std::shared_ptr<Handler> Get() { return _pool().Get(); }
    static void Release(const std::shared_ptr<Handler>& toRelease) { _pool().Release(toRelease); }

    static const ObjectPool<Handler>& pool() { return _pool(); }

private:
    static void Clear(Handler& handler) {
        handler.action = nullptr;
        if constexpr (sizeof...(TArgs) >= 1) {
            handler.arg1 = {};
        }
        if constexpr (sizeof...(TArgs) >= 2) {
            handler.arg2 = {};
        }
    }

    static ObjectPool<Handler>& _pool() {
        static ObjectPool<Handler> pool(nullptr, &Clear);
        return pool;
    }
};

}  // namespace Corvel::Pooling::Lambda
