#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/lang/event.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/member_info.h"

namespace Engine::Reflect {

template <typename... A>
class EventOf;

// An Engine::Event member (`static inline` for a static event), or an interface's
// accessor returning one. Handlers are Engine::Action<A...> delegates, compared by identity.
class EventInfo : public MemberInfo {
public:
    // The parameters a handler receives, in order.
    std::span<const Type* const> ParameterTypes() const { return parameterTypes_; }
    int32_t ParameterCount() const { return static_cast<int32_t>(parameterTypes_.size()); }
    // The identity of Engine::Action<A...>, the handler type.
    const TypeIdentity* HandlerIdentity() const { return handlerIdentity_; }

    // `handler` holds an Engine::Action<A...> of exactly the event's parameters
    // (InvalidCastException otherwise); a null Any adds or removes nothing. Removing
    // takes off the last added handler equal to it.
    void AddHandler(const Instance& object, const Any& handler) const;
    void RemoveHandler(const Instance& object, const Any& handler) const;
    int32_t HandlerCount(const Instance& object) const;

    // A handler of the event's own type that boxes the arguments of each raise and
    // passes them to `receiver`. Keep the returned Any: it is the handler's identity,
    // needed to remove it again.
    Any MakeHandler(std::function<void(std::span<const Any>)> receiver) const;

    template <typename... A>
    void Add(const Instance& object, const Action<A...>& handler) const {
        Typed<A...>().EventAt(Target(object, true)).Add(handler);
    }
    template <typename... A>
    void Remove(const Instance& object, const Action<A...>& handler) const {
        Typed<A...>().EventAt(Target(object, true)).Remove(handler);
    }

protected:
    EventInfo(std::string name, MemberFlags flags, std::vector<const Type*> parameterTypes,
              const TypeIdentity* handlerIdentity)
        : MemberInfo(MemberKind::Event, std::move(name), flags),
          parameterTypes_(std::move(parameterTypes)),
          handlerIdentity_(handlerIdentity) {}

    virtual void DoAdd(void* target, const Any& handler) const = 0;
    virtual void DoRemove(void* target, const Any& handler) const = 0;
    virtual int32_t DoCount(void* target) const = 0;
    virtual Any DoMake(std::function<void(std::span<const Any>)> receiver) const = 0;

private:
    template <typename... A>
    const EventOf<A...>& Typed() const {
        if (handlerIdentity_ != TypeOf<Action<A...>>()) throw InvalidCastException();
        return static_cast<const EventOf<A...>&>(*this);
    }

    std::vector<const Type*> parameterTypes_;
    const TypeIdentity* handlerIdentity_;
};

template <typename... A>
class EventOf : public EventInfo {
public:
    // `target` already converted to the declaring type (null for a static event).
    virtual Engine::Event<A...>& EventAt(void* target) const = 0;

protected:
    using EventInfo::EventInfo;
};

}  // namespace Engine::Reflect
