#pragma once

#include "core/components/subscriber.h"
#include "engine/lang/any.h"

namespace Corvel::Subscriptions {

// Lets a subscriber of one source type stand among subscribers of plain objects: each
// call converts the source to T and passes it on. None stays none and is passed on; a
// source that is not a T is the invalid-cast error, and `subject` is not called.
//
// `subject` is not owned: a proxy is made by, and lives inside, the object it forwards to.
template <typename T>
class SubscriberProxy final : public ISubscriber<Engine::Any> {
public:
    explicit SubscriberProxy(ISubscriber<T>& subject) : subject(&subject) {}

    void Subscribe(const Engine::Any& source) override { subject->Subscribe(source.As<T>()); }
    void Unsubscribe(const Engine::Any& source) override { subject->Unsubscribe(source.As<T>()); }

    ISubscriber<T>* subject;
};

}  // namespace Corvel::Subscriptions
