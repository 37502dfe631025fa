#pragma once

#include "core/pooling/item_handler.h"
#include "engine/lang/delegate.h"

namespace Corvel::Lambda {

// Handlers that return `action` of the item and up to two fixed extra arguments; the
// last type argument is the result. There is no pool for these.
template <typename... A>
class ActionItemResultHandler;

template <typename T, typename TResult>
class ActionItemResultHandler<T, TResult> : public IItemHandler<T, TResult> {
public:
    Engine::Func<TResult, T> action;

    TResult Handle(const T& item) override { return action(item); }
};

template <typename T, typename TArg1, typename TResult>
class ActionItemResultHandler<T, TArg1, TResult> : public IItemHandler<T, TResult> {
public:
    TArg1 arg1{};
    Engine::Func<TResult, T, TArg1> action;

    TResult Handle(const T& item) override { return action(item, arg1); }
};

template <typename T, typename TArg1, typename TArg2, typename TResult>
class ActionItemResultHandler<T, TArg1, TArg2, TResult> : public IItemHandler<T, TResult> {
public:
    TArg1 arg1{};
    TArg2 arg2{};
    Engine::Func<TResult, T, TArg1, TArg2> action;

    TResult Handle(const T& item) override { return action(item, arg1, arg2); }
};

}  // namespace Corvel::Lambda
