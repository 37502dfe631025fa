#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "server/i_unique.h"

namespace Corvel::Brolt {

class GameServerCommandInfo;
class ILockable;
class IPlayableModuleBase;
class RideRoomInfo;

// A playable level item (race level, ranked level, tutorial level); `name` comes from
// IUnique.
class IPlayableInfo : public virtual IUnique {
public:
    // The level module that owns this level.
    virtual IPlayableModuleBase* GetModule() const = 0;
};

// One level's entry in its module.
class IPlayableBaseEntry {
public:
    virtual ~IPlayableBaseEntry() = default;
    virtual const IPlayableInfo* info() const = 0;
    virtual bool canPlay() const = 0;
    virtual int32_t minBikePower() const = 0;
    // Localised.
    virtual std::string title() const = 0;
    // The object whose unlock conditions gate the level.
    virtual const ILockable* lockSource() const = 0;
};

// A module that owns a family of playable levels and starts their races.
class IPlayableModuleBase {
public:
    virtual ~IPlayableModuleBase() = default;
    // The room configuration of this kind of race.
    virtual Engine::Ref<RideRoomInfo> roomInfo() const = 0;
    virtual Engine::Ref<GameServerCommandInfo> startRideCommand() const = 0;
    virtual Engine::Ref<GameServerCommandInfo> finishRideCommand() const = 0;
    // `info` must be one of this module's levels.
    virtual const IPlayableBaseEntry* GetItemEntry(const IPlayableInfo* info) const = 0;
    // The same entry, shared, for screens that keep it; a module that cannot share its entries
    // refuses.
    virtual std::shared_ptr<const IPlayableBaseEntry> GetSharedItemEntry(const IPlayableInfo* info) const;
    virtual void Play(const IPlayableInfo* info) = 0;
};

}  // namespace Corvel::Brolt
