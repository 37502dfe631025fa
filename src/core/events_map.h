#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/lang/delegate.h"
#include "engine/lang/dictionary.h"

namespace Corvel {

// Dispatches data to receivers registered per event key (push messages by their data
// item, race events by name, data messages by byte code). Keys compare by their own
// equality; receivers by the engine's delegate identity, so a receiver made anew from the
// same member of the same object removes the one added.
//
// A raise works on the receivers registered when it began: a receiver that removes itself
// (or another) does not make the raise skip the next one, and receivers added meanwhile
// are called from the next raise on. Raising a key that has no receivers adds no entry,
// since keys may come from the network.
template <typename TEvent, typename TData>
class EventsMap {
public:
    using Receiver = Engine::Action<TData>;

    // The same receiver may be added twice and is then called twice.
    void AddReceiver(const TEvent& e, const Receiver& receiver) { Writable(e).push_back(receiver); }

    // Removes the first occurrence; nothing when it is not there.
    void RemoveReceiver(const TEvent& e, const Receiver& receiver) {
        std::vector<Receiver>& list = Writable(e);
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == receiver) {
                list.erase(it);
                return;
            }
        }
    }

    void Invoke(const TEvent& e, const TData& data) const {
        const std::shared_ptr<std::vector<Receiver>>* found = _receivers.Find(e);
        if (found == nullptr) return;
        // Holding the list marks it shared, so changes made by receivers go to a copy.
        const std::shared_ptr<const std::vector<Receiver>> snapshot = *found;
        for (const Receiver& receiver : *snapshot) receiver(data);
    }

    // How many keys have a list (made by adding, removing or GetReceivers, never by raising).
    int32_t keyCount() const { return _receivers.Count(); }

protected:
    // The receivers of `e`, created empty when missing.
    const std::vector<Receiver>& GetReceivers(const TEvent& e) { return *List(e); }

private:
    std::shared_ptr<std::vector<Receiver>>& List(const TEvent& e) {
        std::shared_ptr<std::vector<Receiver>>& list = _receivers[e];
        if (list == nullptr) list = std::make_shared<std::vector<Receiver>>();
        return list;
    }
    // The list of `e` for changing: copied first while a raise is walking it.
    std::vector<Receiver>& Writable(const TEvent& e) {
        std::shared_ptr<std::vector<Receiver>>& list = List(e);
        if (list.use_count() > 1) list = std::make_shared<std::vector<Receiver>>(*list);
        return *list;
    }

    Engine::Dictionary<TEvent, std::shared_ptr<std::vector<Receiver>>> _receivers;
};

}  // namespace Corvel
