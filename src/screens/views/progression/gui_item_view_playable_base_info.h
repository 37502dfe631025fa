#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "economy/i_playable_info.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A playable level of any module, its entry's values and its Play button.
class GUIItemViewPlayableBaseInfo : public GUIItemView {
public:
    // The level the item is, when it is a data item that is one; none otherwise.
    Engine::Ref<IPlayableInfo> info() const;
    // The level's entry in its module; none without a level or a module.
    std::shared_ptr<const IPlayableBaseEntry> entry() const;
    std::string title() const;
    int32_t minBikePower() const;
    bool canPlay() const;
    Engine::Ref<ILockable> lockSource() const;
    bool enoughBikePower() const { return true; }

    // A locked level only warns; otherwise its module starts the race.
    void Play();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
