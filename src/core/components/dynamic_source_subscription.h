#pragma once

#include "core/components/source_identity.h"
#include "core/components/subscriber.h"

namespace Corvel::Subscriptions {

// Keeps one subscriber attached to a source that may change, exactly while following is
// on. The owner passes the same subscriber to every call; the subscription does not keep
// it. With that, the subscriber is attached to `_source` exactly when `_enabled` is true
// and `_source` is not none, and to nothing else. A detach always comes before an attach,
// so a subscriber that holds one source at a time never holds two.
//
// When a subscriber call throws (a proxy refusing a source of the wrong type), the state
// is left describing what is actually attached before the error goes on: a source that
// could not be attached is dropped (none), a source that could not be detached stays.
template <typename T>
class DynamicSourceSubscription {
public:
    void UpdateSource(const T& source, ISubscriber<T>& subscriber) {
        if (Detail::SameSource(source, _source)) {
            return;
        }
        if (_enabled) {
            Unsubscribe(_source, subscriber);
            try {
                Subscribe(source, subscriber);
            } catch (...) {
                _source = T{};
                throw;
            }
        }
        _source = source;
    }

    void ClearSource(ISubscriber<T>& subscriber) { UpdateSource(T{}, subscriber); }

    void Enable(ISubscriber<T>& subscriber) {
        if (_enabled) {
            return;
        }
        _enabled = true;
        try {
            Subscribe(_source, subscriber);
        } catch (...) {
            _source = T{};
            throw;
        }
    }

    void Disable(ISubscriber<T>& subscriber) {
        if (!_enabled) {
            return;
        }
        _enabled = false;
        try {
            Unsubscribe(_source, subscriber);
        } catch (...) {
            _enabled = true;  // still attached
            throw;
        }
    }

    const T& source() const { return _source; }
    bool enabled() const { return _enabled; }

    // The subscriber's own calls, skipped for none.
    void Subscribe(const T& source, ISubscriber<T>& subscriber) {
        if (!Detail::IsNone(source)) {
            subscriber.Subscribe(source);
        }
    }
    void Unsubscribe(const T& source, ISubscriber<T>& subscriber) {
        if (!Detail::IsNone(source)) {
            subscriber.Unsubscribe(source);
        }
    }

private:
    T _source{};
    bool _enabled = false;
};

}  // namespace Corvel::Subscriptions
