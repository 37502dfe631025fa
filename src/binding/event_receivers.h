#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <list>
#include <vector>

#include "binding/call_watch.h"
#include "engine/core/ref.h"

namespace Corvel::Binding {

namespace Detail {
// Logs the error that ends a chain of passes that kept asking for more.
void ReportInvokingStackOverflow(int32_t maxDeep);
// Logs the error a receiver raised, with the receiver (when it still lives) as context.
void ReportReceiverError(const std::exception& error, Engine::Object* receiver);

// The chain of passes of a receiver list (the rules are EventReceivers'), kept by the list.
struct PassChain {
    bool invoking = false;
    bool repeat = false;
    int32_t deep = 0;

    // Runs `pass` (which sets and clears `invoking`), then one further pass as long as one
    // was asked for during the last, up to `maxDeep` of them, unless `empty()`. Once
    // `watch` tells the list is gone nothing of it, this chain included, is touched.
    template <typename Pass, typename Empty>
    void Run(const CallWatch& watch, int32_t maxDeep, Pass&& pass, Empty&& empty) {
        // Ends the chain however it ends (done, dropped, or an error on its way out).
        struct Guard {
            PassChain& chain;
            const CallWatch& watch;
            ~Guard() {
                if (watch.destroyed()) return;
                chain.invoking = false;
                chain.repeat = false;
                chain.deep = 0;
            }
        } guard{*this, watch};
        for (;;) {
            pass();
            if (watch.destroyed()) return;
            if (!repeat) break;
            repeat = false;
            if (++deep > maxDeep) {
                ReportInvokingStackOverflow(maxDeep);
                break;
            }
            if (empty()) break;
        }
    }
};
}  // namespace Detail

// A list of receivers kept in ascending priority, receivers of equal priority in the
// order they were added, and run in passes.
//
// How re-entrancy works: a pass runs over a snapshot of the list, so receivers added or
// removed during it change only later passes. A pass asked for while one is running
// (a receiver changing the source it reads) does not nest: it sets a flag, and the
// running pass, when done, runs one further full pass however many requests came in.
// Further requests during that pass chain on, up to `maxDeep` repeat passes; the next
// request is then dropped with an error. A chain always ends with its counter at zero,
// so every later chain has the whole allowance. A receiver that throws is logged with
// itself as context and the pass goes on with the next one.
//
// Receivers are held by handle, never owned: one destroyed while a pass holds it in its
// snapshot is skipped. A receiver may also destroy the list's owner, and with it the
// list: the pass then stops at once without touching the list again. T is the receiver
// interface; its objects are engine objects. The snapshot is taken again only when the
// list changed since the last one, so passes over an unchanged list copy nothing.
template <typename T>
class EventReceivers {
public:
    // The most repeat passes of one chain.
    int32_t maxDeep = 100;

    EventReceivers() = default;
    EventReceivers(const EventReceivers&) = delete;
    EventReceivers& operator=(const EventReceivers&) = delete;
    virtual ~EventReceivers() { CallWatch::MarkDestroyed(_running); }

    // Goes after the last receiver of lower or equal priority; the search runs from the
    // back, so adding in ascending order costs one step. Adding a receiver twice puts it
    // in twice.
    void AddReceiver(const Engine::Ref<T>& receiver) {
        T* added = receiver.get();
        if (added == nullptr) return;
        const int32_t priority = GetPriority(*added);
        auto at = _receivers.end();
        while (at != _receivers.begin()) {
            auto previous = std::prev(at);
            T* held = previous->get();
            if (held != nullptr && GetPriority(*held) <= priority) break;
            at = previous;
        }
        _receivers.insert(at, receiver);
        ++_version;
    }
    void AddReceiver(T& receiver) { AddReceiver(Engine::Ref<T>(&receiver)); }

    // Takes out the first entry of that receiver; nothing when it is not in the list.
    void RemoverReceiver(const Engine::Ref<T>& receiver) {
        const int32_t id = receiver.instanceId();
        if (id == 0) return;
        for (auto it = _receivers.begin(); it != _receivers.end(); ++it) {
            if (it->instanceId() == id) {
                _receivers.erase(it);
                ++_version;
                return;
            }
        }
    }
    void RemoverReceiver(T& receiver) { RemoverReceiver(Engine::Ref<T>(&receiver)); }

    // Runs a pass over the receivers, or asks the running pass for one more.
    void Invoke() {
        if (_receivers.empty()) return;
        if (_chain.invoking) {
            _chain.repeat = true;
            return;
        }
        CallWatch watch(_running);
        _chain.Run(
            watch, maxDeep, [&] { RunPass(watch); }, [&] { return _receivers.empty(); });
    }

    int32_t count() const { return static_cast<int32_t>(_receivers.size()); }
    bool invoking() const { return _chain.invoking; }
    // The receivers in list order; destroyed ones read as none.
    const std::list<Engine::Ref<T>>& items() const { return _receivers; }

protected:
    virtual int32_t GetPriority(T& receiver) {
        (void)receiver;
        return 0;
    }
    virtual void InvokeReceiver(T& receiver) = 0;

private:
    void RunPass(const CallWatch& watch) {
        _chain.invoking = true;
        if (_invokeVersion != _version) {
            _invoke.clear();
            _invoke.insert(_invoke.end(), _receivers.begin(), _receivers.end());
            _invokeVersion = _version;
        }
        // The snapshot is only refilled by the next pass, never inside this one (a request
        // made meanwhile only asks for a repeat), so its bounds hold for the whole pass.
        const Engine::Ref<T>* const snapshot = _invoke.data();
        const size_t count = _invoke.size();
        for (size_t i = 0; i < count; ++i) {
            T* receiver = snapshot[i].get();
            if (receiver == nullptr) continue;
            try {
                InvokeReceiver(*receiver);
            } catch (const std::exception& error) {
                if (watch.destroyed()) return;
                Detail::ReportReceiverError(error, snapshot[i].object());
            }
            if (watch.destroyed()) return;
        }
        _chain.invoking = false;
    }

    std::list<Engine::Ref<T>> _receivers;
    std::vector<Engine::Ref<T>> _invoke;
    // The running chain of passes, told when the list is destroyed under it.
    CallWatch* _running = nullptr;
    Detail::PassChain _chain;
    // Changes of the list, and the list as the snapshot last saw it.
    uint64_t _version = 0;
    uint64_t _invokeVersion = 0;
};

}  // namespace Corvel::Binding
