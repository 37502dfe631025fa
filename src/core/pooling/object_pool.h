#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/lang/delegate.h"

namespace Corvel::Pooling {

namespace Detail {
void ReportDoubleRelease();
}  // namespace Detail

// A stack of reusable objects of one type. Get hands out the most recently given-back
// object (or makes a new one); Release gives one back. The hooks run on every object
// handed out and given back.
//
// Objects are shared by std::shared_ptr, so an object handed out stays valid for its
// borrower whatever the pool does; the pool keeps the free ones and never destroys them.
// The free objects sit in a vector rather than a deque: popping and pushing across a
// deque's block boundary frees and reallocates the block, and a pool exists to keep
// steady-state work free of allocations.
template <typename T>
class ObjectPool {
public:
    using Hook = Engine::Action<T&>;

    explicit ObjectPool(Hook actionOnGet = nullptr, Hook actionOnRelease = nullptr)
        : _actionOnGet(std::move(actionOnGet)), _actionOnRelease(std::move(actionOnRelease)) {}

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    std::shared_ptr<T> Get() {
        std::shared_ptr<T> element;
        if (!_stack.empty()) {
            element = std::move(_stack.back());
            _stack.pop_back();
        } else {
            element = std::make_shared<T>();
            ++countAll_;
        }
        if (_actionOnGet) {
            _actionOnGet(*element);
        }
        return element;
    }

    // An object that is already free is refused: the error is logged and nothing else
    // happens, so it can never be handed out to two borrowers. Any free object counts,
    // not only the top one; the free stack holds as many objects as were ever out at
    // once, so the scan stays short. A null element is ignored.
    void Release(const std::shared_ptr<T>& element) {
        if (element == nullptr) {
            return;
        }
        for (const auto& free : _stack) {
            if (free == element) {
                Detail::ReportDoubleRelease();
                return;
            }
        }
        if (_actionOnRelease) {
            _actionOnRelease(*element);
        }
        _stack.push_back(element);
    }

    // Objects this pool has made.
    int32_t countAll() const { return countAll_; }
    // Handed out and not yet given back.
    int32_t countActive() const { return countAll_ - countInactive(); }
    // Free, on the stack.
    int32_t countInactive() const { return static_cast<int32_t>(_stack.size()); }

private:
    std::vector<std::shared_ptr<T>> _stack;
    Hook _actionOnGet;
    Hook _actionOnRelease;
    int32_t countAll_ = 0;
};

}  // namespace Corvel::Pooling
