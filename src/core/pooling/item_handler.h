#pragma once

namespace Corvel::Lambda {

// One call over an item, as an object: a handler can be filled once and then stand for a
// call over many items. IItemHandler<TItem> returns nothing, IItemHandler<TItem, TResult>
// returns a TResult.
template <typename TItem, typename... TResult>
class IItemHandler;

template <typename TItem>
class IItemHandler<TItem> {
public:
    virtual ~IItemHandler() = default;
    virtual void Handle(const TItem& item) = 0;
};

template <typename TItem, typename TResult>
class IItemHandler<TItem, TResult> {
public:
    virtual ~IItemHandler() = default;
    virtual TResult Handle(const TItem& item) = 0;
};

}  // namespace Corvel::Lambda
