#pragma once

#include <memory>
#include <vector>

#include "core/pooling/object_pool.h"

namespace Corvel::Pooling {

// The process-wide pool of scratch lists of one element type, made on first use. A list
// is emptied when it is given back and keeps its capacity while pooled.
template <typename T>
class ListPool {
public:
    ListPool() = delete;

    static std::shared_ptr<std::vector<T>> Get() { return _pool().Get(); }
    static void Release(const std::shared_ptr<std::vector<T>>& toRelease) { _pool().Release(toRelease); }

    // For tests and diagnostics.
    static const ObjectPool<std::vector<T>>& pool() { return _pool(); }

private:
    static ObjectPool<std::vector<T>>& _pool() {
        static ObjectPool<std::vector<T>> pool(nullptr, [](std::vector<T>& list) { list.clear(); });
        return pool;
    }
};

}  // namespace Corvel::Pooling
