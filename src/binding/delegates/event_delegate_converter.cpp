/*
 * Keeps one handler on the event while there are receivers and passes each raised value to a
 * wrapper per receiver. Changes to the receivers end in CheckSubcription, which acts only when the
 * count leaves or reaches zero: going from 0 to 1 subscribes, from 1 to 2 does nothing.
 */
#include "binding/delegates/event_delegate_converter.h"

#include <span>
#include <vector>

#include "engine/reflect/event_info.h"

namespace Corvel::Delegates {

using Engine::Any;

void EventDelegateConverter::Clear() {
    _convertedReceivers.Clear();
    CheckSubcription();
}

void EventDelegateConverter::ConverterReceiver(const Any& arg) const {
    std::vector<Engine::Action<const Any&>> wrappers;
    wrappers.reserve(static_cast<size_t>(_convertedReceivers.Count()));
    // Copied first, because a receiver may add or remove receivers while it runs and so change the
    // dictionary during iteration.
    for (const auto& entry : _convertedReceivers) wrappers.push_back(entry.second);
    for (const auto& wrapper : wrappers) wrapper(arg);
}

void EventDelegateConverter::CheckSubcription() {
    const bool wanted = _convertedReceivers.Count() > 0;
    if (wanted && !_subscribed) {
        _adder(Handler());
        // Set after the adder returns, so if it throws, the next check tries again.
        _subscribed = true;
    } else if (!wanted && _subscribed) {
        _remover(Handler());
        _subscribed = false;
    }
}

const Any& EventDelegateConverter::Handler() {
    if (handler_.IsNull()) {
        // A shared_ptr here would form a cycle through handler_ and keep the converter alive
        // forever.
        std::weak_ptr<const EventDelegateConverter> self = weak_from_this();
        handler_ = event_->MakeHandler([self](std::span<const Any> arguments) {
            if (auto converter = self.lock()) converter->ConverterReceiver(arguments.empty() ? Any() : arguments[0]);
        });
    }
    return handler_;
}

}  // namespace Corvel::Delegates
