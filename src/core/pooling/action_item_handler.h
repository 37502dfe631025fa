#pragma once

#include "core/pooling/item_handler.h"
#include "engine/lang/delegate.h"

namespace Corvel::Lambda {

// Handlers that call `action` with the item and up to two fixed extra arguments. The
// fields are set by the user between taking a handler and using it; a handler is only
// called with its `action` set (calling an empty one is the null-reference error).
template <typename T, typename... TArgs>
class ActionItemHandler;

template <typename T>
class ActionItemHandler<T> : public IItemHandler<T> {
public:
    Engine::Action<T> action;

    void Handle(const T& item) override { action(item); }
};

template <typename T, typename TArg1>
class ActionItemHandler<T, TArg1> : public IItemHandler<T> {
public:
    TArg1 arg1{};
    Engine::Action<T, TArg1> action;

    void Handle(const T& item) override { action(item, arg1); }
};

template <typename T, typename TArg1, typename TArg2>
class ActionItemHandler<T, TArg1, TArg2> : public IItemHandler<T> {
public:
    TArg1 arg1{};
    TArg2 arg2{};
    Engine::Action<T, TArg1, TArg2> action;

    void Handle(const T& item) override { action(item, arg1, arg2); }
};

}  // namespace Corvel::Lambda
