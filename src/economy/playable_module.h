#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/app_modules.h"
#include "economy/i_playable_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/lang/errors.h"
#include "online/server_matchmaking.h"
#include "server/profile_data.h"

namespace Corvel::Brolt {

class GameServerCommandInfo;
class RideRoomInfo;

// The module of one family of playable levels: one entry per level item, the commands that
// start and finish its races, and the start of a race on one of its levels. `TEntry` is an
// IPlayableBaseEntry built from a `TItem`.
template <typename TItem, typename TEntry>
class PlayableModule : public Engine::Behaviour, public IProfileLoader, public IPlayableModuleBase {
public:
    Engine::Ref<RideRoomInfo> roomInfo_;
    Engine::Ref<GameServerCommandInfo> startRideCommand_;
    Engine::Ref<GameServerCommandInfo> finishRideCommand_;
    bool canShowMenuIfLocked = false;

    Engine::Ref<RideRoomInfo> roomInfo() const override { return roomInfo_; }
    Engine::Ref<GameServerCommandInfo> startRideCommand() const override { return startRideCommand_; }
    Engine::Ref<GameServerCommandInfo> finishRideCommand() const override { return finishRideCommand_; }

    // The level items, in the order their entries were added.
    const std::vector<Engine::Ref<TItem>>& items() const { return _items; }
    const std::vector<std::shared_ptr<TEntry>>& entries() const { return _entries; }

    virtual void Init() {}
    void Reload(bool reset, const ServerProfileData& data) override = 0;

    virtual void Play(const TItem* item, bool forse) { Play(item, forse, {}); }
    // As above; `done` then hears whether the race started, false at once when the start is
    // not even taken (no matchmaking service, or a start already under way).
    void Play(const TItem* item, bool forse, std::function<void(bool)> done) {
        (void)forse;
        Engine::Log::Info("Play level: " + (item ? item->name() : std::string()));
        ServerMatchmaking* matchmaking = AppModules::GetInstance<ServerMatchmaking>();
        if (matchmaking == nullptr) {
            if (done) done(false);
            return;
        }
        // The start may end after this module is gone.
        const Engine::Ref<PlayableModule> self(this);
        const bool requested = matchmaking->StartRide(item, [self, done](bool result) {
            if (PlayableModule* module = self.get()) module->OnPlayResult(result);
            if (done) done(result);
        });
        if (!requested && done) done(false);
    }
    virtual void OnPlayResult(bool result) { (void)result; }

    // None when the module has no entry for the item.
    virtual TEntry* GetItemEntry(const TItem* item) const {
        const auto found = _index.find(item);
        return found == _index.end() ? nullptr : _entries[found->second].get();
    }

    const IPlayableBaseEntry* GetItemEntry(const IPlayableInfo* info) const override { return GetItemEntry(Own(info)); }
    std::shared_ptr<const IPlayableBaseEntry> GetSharedItemEntry(const IPlayableInfo* info) const override {
        const auto found = _index.find(Own(info));
        if (found == _index.end()) return nullptr;
        return _entries[found->second];
    }
    void Play(const IPlayableInfo* info) override { Play(Own(info), false); }

    // A level item has at most one entry: a second one for it is a programming error.
    void AddItemEntry(std::shared_ptr<TEntry> entry) {
        const Engine::Ref<TItem> item = entry->item();
        if (!item || _index.contains(item.get()))
            throw Engine::InvalidOperationException("Level item without one entry");
        _index.emplace(item.get(), _entries.size());
        _items.push_back(item);
        _entries.push_back(std::move(entry));
    }

protected:
    void Awake() override { Init(); }

private:
    // Every level item names its own module, so another kind here is a programming error.
    static const TItem* Own(const IPlayableInfo* info) {
        if (info == nullptr) return nullptr;
        const auto* item = dynamic_cast<const TItem*>(info);
        if (item == nullptr) throw Engine::InvalidOperationException("Level of another module");
        return item;
    }

    std::vector<Engine::Ref<TItem>> _items;
    std::vector<std::shared_ptr<TEntry>> _entries;
    std::unordered_map<const TItem*, size_t> _index;
};

// Entries of levels for screens that know only the level.
class PlayableInfoUtils {
public:
    PlayableInfoUtils() = delete;
    // None without a level or a module.
    static const IPlayableBaseEntry* GetEntry(const IPlayableInfo* info) {
        IPlayableModuleBase* module = info ? info->GetModule() : nullptr;
        return module ? module->GetItemEntry(info) : nullptr;
    }
};

}  // namespace Corvel::Brolt
