#pragma once

#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "forms/gui_popup_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One unlock waiting to be presented: the popup that presents it and the unlocked item.
struct UnlockShowData {
    Engine::Ref<GUIPopupInfo> popup;
    Engine::Any item;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The unlocks waiting to be presented, in arrival order. Screen data fills and drains it;
// it lives for the run and is never stored.
class UnlocksQueue : public Engine::Behaviour {
public:
    bool hasUnlocks() const { return !_queue.empty(); }
    void AddUnlock(UnlockShowData data) { _queue.push_back(std::move(data)); }
    // The head, or an empty entry when nothing waits.
    UnlockShowData GetCurrentUnlock() const { return _queue.empty() ? UnlockShowData{} : _queue.front(); }
    // Drops the head; nothing when nothing waits.
    void ClearCurrentUnlock() {
        if (!_queue.empty()) _queue.erase(_queue.begin());
    }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // Few entries at a time: a vector's front erase costs nothing worth a deque.
    std::vector<UnlockShowData> _queue;
};

}  // namespace Corvel::Brolt
