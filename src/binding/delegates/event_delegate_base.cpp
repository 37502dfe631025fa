/*
 * Finds an event by name, accepts it if its handlers take at most one argument, and prepares add
 * and remove operations bound to the target. Initialize first runs CheckInitialization, which
 * drops the earlier binding, then fills _adder and _remover and gives both to a converter when the
 * event has an argument. Receivers without arguments go straight to the event, so they must be
 * removed before Clear, which drops the remover and takes off only the converter's handler.
 */
#include "binding/delegates/event_delegate_base.h"

#include <utility>

#include "binding/delegates/member_target.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/event_info.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Delegates {

using Engine::Any;
namespace Reflect = Engine::Reflect;

// A destructor is noexcept by default, so an exception that escaped from Clear would end the
// program.
EventDelegateBase::~EventDelegateBase() {
    try {
        Clear();
    } catch (...) {
        // Unsubscribing from a live object does not fail; nothing is left to undo otherwise.
    }
}

EventDelegateBase& EventDelegateBase::operator=(const EventDelegateBase& other) {
    // Assigning a delegate to itself must do nothing, since Clear would drop its live binding.
    if (this != &other) {
        Clear();
        MemberDelegateBase::operator=(other);
    }
    return *this;
}

// The converter object itself changes hands. A handler already on the event refers to that object
// and not to the delegate, so it keeps working after the move. The source ends up without a
// converter, and its own Clear then leaves the event alone.
EventDelegateBase::EventDelegateBase(EventDelegateBase&& other) noexcept
    : MemberDelegateBase(other),
      _eventInfo(std::exchange(other._eventInfo, nullptr)),
      _initialized(std::exchange(other._initialized, false)),
      _adder(std::move(other._adder)),
      _remover(std::move(other._remover)),
      _argType(std::exchange(other._argType, nullptr)),
      _converter(std::move(other._converter)) {}

EventDelegateBase& EventDelegateBase::operator=(EventDelegateBase&& other) noexcept {
    if (this != &other) {
        try {
            Clear();
        } catch (...) {
        }
        MemberDelegateBase::operator=(other);
        _eventInfo = std::exchange(other._eventInfo, nullptr);
        _initialized = std::exchange(other._initialized, false);
        _adder = std::move(other._adder);
        _remover = std::move(other._remover);
        _argType = std::exchange(other._argType, nullptr);
        _converter = std::move(other._converter);
    }
    return *this;
}

const Reflect::MemberInfo* EventDelegateBase::GetMemberInfo(const Reflect::Type* type,
                                                            std::string_view memberName) const {
    return Reflection::ReflectionUtils::FindEventInfo(type, memberName);
}

// The converter is moved to a local first, so _converter is already null while the remover runs
// and a nested Clear finds no converter. Resetting _remover beforehand does no harm, because the
// converter holds its own copy.
void EventDelegateBase::Clear() {
    _eventInfo = nullptr;
    _remover = nullptr;
    _argType = nullptr;
    _adder = nullptr;
    if (_converter != nullptr) {
        // The converter unsubscribes through the remover it was given.
        std::shared_ptr<EventDelegateConverter> converter = std::move(_converter);
        converter->Clear();
    }
    _initialized = false;
}

// Unbinds before looking anything up, so a failed check also leaves the delegate unbound. Success
// sets only _eventInfo and _argType; the delegate does not count as initialized until Initialize
// has made the operations.
bool EventDelegateBase::CheckInitialization(bool log) {
    Clear();
    const Reflect::EventInfo* event = nullptr;
    Any target;
    if (!TryGetMemberInfo(event, target, log)) return false;
    const auto parameters = Reflection::ReflectionUtils::GetEventMethodInfo(event).Parameters();
    // With no parameters _argType stays null, and with one it holds that parameter's type, which
    // is what hasArg tests. A handler taking two, say a sender and a value, has size 2 and falls
    // through to the error.
    if (parameters.size() < 2) {
        _argType = parameters.empty() ? nullptr : parameters[0];
        _eventInfo = event;
        return true;
    }
    if (log) {
        Engine::Log::Error(Engine::Format("Event {0} in {1} has too many arguments ({2})", event->Name(),
                                          event->DeclaringType()->Name(), event->ParameterCount()),
                           LogContext(target));
    }
    return false;
}

bool EventDelegateBase::Initialize(bool log) {
    if (!CheckInitialization(log)) return false;
    // The event's own IsStatic decides here, not the delegate's stored flag.
    const Any target = _eventInfo->IsStatic() ? Any() : GetTarget();
    TryCreateAdder(*_eventInfo, target, _adder);
    TryCreateRemover(*_eventInfo, target, _remover);
    if (hasArg()) {
        _converter = std::make_shared<EventDelegateConverter>(*_eventInfo);
        _converter->SetAdder(_adder);
        _converter->SetRemover(_remover);
    }
    _initialized = true;
    return true;
}

bool EventDelegateBase::TryCreateAdder(const Reflect::EventInfo& eventInfo, const Any& target,
                                       Subscriber& adderDelegate) {
    // The lambda keeps its own copy of the hold, so a shared target lives as long as the
    // subscriber does. The event description is captured as a plain pointer and must outlive it.
    // The empty hold of a static event always counts as alive.
    const MemberTarget bound = eventInfo.IsStatic() ? MemberTarget() : MemberTarget::Bind(target);
    const Reflect::EventInfo* event = &eventInfo;
    adderDelegate = Subscriber([event, bound](const Any& handler) {
        // Must come before instance(), which is valid only while the target is alive.
        bound.Check();
        event->AddHandler(bound.instance(), handler);
    });
    return true;
}

bool EventDelegateBase::TryCreateRemover(const Reflect::EventInfo& eventInfo, const Any& target,
                                         Subscriber& removerDelegate) {
    const MemberTarget bound = eventInfo.IsStatic() ? MemberTarget() : MemberTarget::Bind(target);
    const Reflect::EventInfo* event = &eventInfo;
    removerDelegate = Subscriber([event, bound](const Any& handler) {
        if (!bound.IsAlive()) return;
        event->RemoveHandler(bound.instance(), handler);
    });
    return true;
}

void EventDelegateBase::Subscribe(const Subscriber& subscriber, const Engine::Action<>& receiver) {
    if (!subscriber) throw Engine::NullReferenceException();
    subscriber(Any(receiver));
}

void EventDelegateBase::DescribeType(Reflect::Module& module) {
    module.Class<EventDelegateBase>("Corvel.Delegates.EventDelegateBase")
        .Base<MemberDelegateBase>()
        .Property("isInitialized", &EventDelegateBase::isInitialized)
        .Property("hasArg", &EventDelegateBase::hasArg);
}

}  // namespace Corvel::Delegates
