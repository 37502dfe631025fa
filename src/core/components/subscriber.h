#pragma once

namespace Corvel::Subscriptions {

// Something that attaches itself to a source of type T and detaches again. T is how the
// source is held: std::shared_ptr<X> for shared objects, Engine::Ref<X> for engine
// objects, Engine::Any for plain objects of any kind.
template <typename T>
class ISubscriber {
public:
    virtual ~ISubscriber() = default;
    virtual void Subscribe(const T& source) = 0;
    virtual void Unsubscribe(const T& source) = 0;
};

}  // namespace Corvel::Subscriptions
