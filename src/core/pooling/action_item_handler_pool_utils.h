#pragma once

#include <memory>
#include <utility>

#include "core/pooling/action_item_handler_pool.h"

namespace Corvel::Pooling::Lambda {

class ActionItemHandlerPoolUtils {
public:
    ActionItemHandlerPoolUtils() = delete;

    // A handler borrowed for one scope, given back to its pool when the request is
    // disposed or leaves its scope, also on failure. Move-only.
    template <typename T, typename... TArgs>
    class Request {
    public:
        using Handler = Corvel::Lambda::ActionItemHandler<T, TArgs...>;

        explicit Request(std::shared_ptr<Handler> handler) : _handler(std::move(handler)) {}
        Request(Request&& other) noexcept : _handler(std::move(other._handler)) {}
        Request& operator=(Request&& other) noexcept {
            if (this != &other) {
                Dispose();
                _handler = std::move(other._handler);
            }
            return *this;
        }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        ~Request() { Dispose(); }

        // The held handler; null once disposed.
        Handler* handler() const { return _handler.get(); }
        Handler* operator->() const { return _handler.get(); }

        void Dispose() {
            if (_handler != nullptr) {
                ActionItemHandlerPool<T, TArgs...>::Release(std::exchange(_handler, nullptr));
            }
        }

    private:
        std::shared_ptr<Handler> _handler;
    };

    template <typename T, typename... TArgs>
    static Request<T, TArgs...> Get() {
        static_assert(sizeof...(TArgs) <= 2, "handlers carry at most two extra arguments");
        return Request<T, TArgs...>(ActionItemHandlerPool<T, TArgs...>::Get());
    }
};

}  // namespace Corvel::Pooling::Lambda
