#pragma once

#include <memory>
#include <string_view>

#include "binding/delegates/event_delegate_converter.h"
#include "binding/delegates/member_delegate_base.h"
#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/lang/errors.h"

namespace Engine::Reflect {
class EventInfo;
}

namespace Corvel::Delegates {

// The binding core of an event delegate: an event found by name, whose handlers take no
// argument or one. A listening component binds it (Initialize), adds a receiver made from
// one of its own member functions when it is enabled, and removes an equal receiver when it
// is disabled. Receivers of an event without arguments join the event's own handler list;
// receivers of a one-argument event, of any parameter type, go through the event's
// converter, which puts a single handler on the event while it has receivers.
//
// Unbinding (Clear, binding again, destruction) first takes the converter's handler off the
// event. A copy keeps the configuration and starts unbound; a move keeps the binding.
class EventDelegateBase : public MemberDelegateBase {
public:
    using EventDelegateConverter = Corvel::Delegates::EventDelegateConverter;
    using Subscriber = EventDelegateConverter::Subscriber;

    ~EventDelegateBase() override;

    bool isInitialized() const { return _initialized; }
    bool hasArg() const { return _argType != nullptr; }
    // The bound event's converter; null unless a one-argument event is bound.
    const EventDelegateConverter* converter() const { return _converter.get(); }

    const Engine::Reflect::MemberInfo* GetMemberInfo(const Engine::Reflect::Type* type,
                                                     std::string_view memberName) const override;
    using MemberDelegateBase::GetMemberInfo;

    // Finds the event and checks that its handlers take at most one argument, logging
    // "Event {0} in {1} has too many arguments ({2})" (when `log`) otherwise.
    bool CheckInitialization(bool log);
    bool Initialize(bool log = true);
    void Clear();

    // The event's add and remove operations bound to `target` (none for a static event).
    // Adding to a destroyed engine object raises NullReferenceException; removing from one
    // does nothing, since its events are gone with it.
    static bool TryCreateAdder(const Engine::Reflect::EventInfo& eventInfo, const Engine::Any& target,
                               Subscriber& adderDelegate);
    static bool TryCreateRemover(const Engine::Reflect::EventInfo& eventInfo, const Engine::Any& target,
                                 Subscriber& removerDelegate);

    // For an event without arguments. NullReferenceException when unbound, InvalidCastException
    // on a one-argument event.
    void AddReceiver(const Engine::Action<>& receiver) { Subscribe(_adder, receiver); }
    void RemoveReceiver(const Engine::Action<>& receiver) { Subscribe(_remover, receiver); }
    // For an event with one argument, converted to T for this receiver. NullReferenceException
    // when unbound or on an event without arguments. Adding an equal receiver again keeps one.
    template <typename T>
    void AddReceiver(const Engine::Action<T>& receiver) {
        if (_converter == nullptr) throw Engine::NullReferenceException();
        _converter->AddReceiver<T>(receiver);
    }
    template <typename T>
    void RemoveReceiver(const Engine::Action<T>& receiver) {
        if (_converter == nullptr) throw Engine::NullReferenceException();
        _converter->RemoveReceiver<T>(receiver);
    }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    EventDelegateBase() = default;
    EventDelegateBase(const EventDelegateBase& other) : MemberDelegateBase(other) {}
    EventDelegateBase& operator=(const EventDelegateBase& other);
    EventDelegateBase(EventDelegateBase&& other) noexcept;
    EventDelegateBase& operator=(EventDelegateBase&& other) noexcept;

private:
    static void Subscribe(const Subscriber& subscriber, const Engine::Action<>& receiver);

    const Engine::Reflect::EventInfo* _eventInfo = nullptr;
    bool _initialized = false;
    Subscriber _adder;
    Subscriber _remover;
    const Engine::Reflect::Type* _argType = nullptr;
    std::shared_ptr<EventDelegateConverter> _converter;
};

}  // namespace Corvel::Delegates
