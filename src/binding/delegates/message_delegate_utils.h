#pragma once

#include <ranges>
#include <type_traits>

#include "binding/delegates/message_delegate_base.h"
#include "engine/lang/any.h"

namespace Corvel::Delegates {

// Calls message delegates that bind themselves on first use: the number of arguments at
// the call decides the parameter count of the method bound. A reference that cannot be
// bound logs why and then raises NullReferenceException, which also stops the calls of
// the rest of an array.
class MessageDelegateUtils {
public:
    MessageDelegateUtils() = delete;

    static Engine::Any Invoke(MessageDelegateBase& message) { return InvokeUnsafe(message); }
    static Engine::Any Invoke(MessageDelegateBase& message, const Engine::Any& value) {
        return InvokeUnsafe(message, value);
    }
    // Each reference of the array, in order.
    template <typename Range>
    requires std::ranges::range<Range>
    static void Invoke(Range& messages) {
        for (MessageDelegateBase& message : messages) Invoke(message);
    }
    template <typename Range>
    requires std::ranges::range<Range>
    static void Invoke(Range& messages, const Engine::Any& value) {
        for (MessageDelegateBase& message : messages) Invoke(message, value);
    }

    static Engine::Any InvokeUnsafe(MessageDelegateBase& message) {
        if (!message.isInitialized()) message.Initialize(true, 0);
        return message.Invoke();
    }
    static Engine::Any InvokeUnsafe(MessageDelegateBase& message, const Engine::Any& value) {
        if (!message.isInitialized()) message.Initialize(true, 1);
        return message.Invoke(value);
    }
};

}  // namespace Corvel::Delegates
