#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "binding/delegates/value_converter.h"
#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/lang/dictionary.h"

namespace Engine::Reflect {
class EventInfo;
}

namespace Corvel::Delegates {

// Lets receivers of any parameter type listen to a one-argument event, reached as
// EventDelegateBase::EventDelegateConverter. The converter puts one handler of its own on
// the event, exactly while it has receivers, and hands each raised value, converted to
// each receiver's type, to every receiver. Receivers compare as the engine's delegates do
// (the same member of the same object), so a receiver made anew removes an equal one.
//
// The converter's handler holds it weakly: a converter that is gone makes a raise do
// nothing rather than reach freed memory. Always owned by a shared_ptr.
class EventDelegateConverter : public std::enable_shared_from_this<EventDelegateConverter> {
public:
    // Subscribes or unsubscribes a handler (boxed, of the event's own handler type).
    using Subscriber = Engine::Action<const Engine::Any&>;

    explicit EventDelegateConverter(const Engine::Reflect::EventInfo& event) : event_(&event) {}

    template <typename T>
    void AddReceiver(const Engine::Action<T>& action) {
        Engine::Action<const Engine::Any&> wrapper(
            [action](const Engine::Any& value) { action(ValueConverter<T>::Convert(value)); });
        _convertedReceivers.Set(Engine::Any(action), std::move(wrapper));
        CheckSubcription();
    }
    template <typename T>
    void RemoveReceiver(const Engine::Action<T>& action) {
        _convertedReceivers.Remove(Engine::Any(action));
        CheckSubcription();
    }
    // Removes every receiver, and so takes the converter's handler off the event.
    void Clear();
    void SetAdder(Subscriber adder) { _adder = std::move(adder); }
    void SetRemover(Subscriber remover) { _remover = std::move(remover); }

    // The converter's own handler: calls every receiver registered when the raise began,
    // in the order they were first added. Receivers added or removed meanwhile take
    // effect from the next raise.
    void ConverterReceiver(const Engine::Any& arg) const;
    // Subscribes or unsubscribes the converter's handler to match whether any receiver is registered.
    void CheckSubcription();

    int32_t receiverCount() const { return _convertedReceivers.Count(); }
    bool subscribed() const { return _subscribed; }

private:
    // The one handler the converter ever puts on the event, so that removing it finds it.
    const Engine::Any& Handler();

    Subscriber _adder;
    Subscriber _remover;
    // Receiver (an Action<T> boxed) to the wrapper made for it.
    Engine::Dictionary<Engine::Any, Engine::Action<const Engine::Any&>> _convertedReceivers;
    bool _subscribed = false;
    const Engine::Reflect::EventInfo* event_;
    Engine::Any handler_;
};

}  // namespace Corvel::Delegates
