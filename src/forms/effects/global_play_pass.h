#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/routine_state.h"
#include "engine/core/time.h"

namespace Corvel::Effects {

// Drops the cleared entries of a pass's dense list, keeping their order, and tells each moved
// owner its new place; whether an entry is left. `owner` names the entry's pointer, null once
// the entry is cleared.
template <typename Entry, typename Owner, typename Place>
bool PackPlayEntries(std::vector<Entry>& entries, Owner* Entry::*owner, Place place) {
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].*owner == nullptr) continue;
        if (kept != i) {
            entries[kept] = entries[i];
            place(*(entries[kept].*owner), static_cast<int32_t>(kept));
        }
        ++kept;
    }
    entries.resize(kept);
    return kept > 0;
}

// The pass of `context` among the passes of one kind in `known`, made by `make` on first
// use with its routine `run(pass)` started on the context's scheduler. Weak handles only: a
// pass belongs to its routine, so a context's end ends its pass and an address reused by a
// later context finds an expired handle.
template <typename Pass, typename Make, typename Run>
std::shared_ptr<Pass> ContextPass(std::vector<std::pair<const Engine::PlayerContext*, std::weak_ptr<Pass>>>& known,
                                  Engine::PlayerContext& context, Make make, Run run) {
    std::shared_ptr<Pass> found;
    for (size_t i = 0; i < known.size();) {
        std::shared_ptr<Pass> pass = known[i].second.lock();
        if (pass == nullptr) {
            known[i] = std::move(known.back());
            known.pop_back();
            continue;
        }
        if (known[i].first == &context) found = std::move(pass);
        ++i;
    }
    if (found != nullptr) return found;
    found = make();
    known.emplace_back(&context, found);
    auto state = std::make_shared<Engine::RoutineState>();
    state->stack.push_back(run(found));
    context.routines().Start(state);
    return found;
}

// The plays locked to the clock that step every frame, of all players of one kind in one
// player context. One routine poses them all from a dense list of what each play needs,
// instead of each player keeping a routine of its own: a pose then reads the list entry,
// the player and its effect rather than resuming a routine with its own state, stack and
// frame. A play added in a frame first poses in the next frame's routine pass, as a
// routine started then would.
//
// A pose calls into the effect, which may stop, start or destroy any player (the one being
// posed included) and so add or remove plays: the list is walked by index, each entry is
// copied out before its pose, a removal only clears its entry, and the entries are packed
// after the pass. A player removes its play when it stops, is deactivated or destroyed.
//
// `Player` provides `bool PoseGlobal(bool forward, bool pingPong, float length)` (false
// when it has nothing to pose, which ends the play) and lets the pass set its
// `globalIndex_` when the entries are packed.
template <typename Player>
class GlobalPlayPass {
public:
    // The current player context's pass, made (and its routine started) on first use. It
    // lives as long as its routine, which ends at a pass that finds no play left, or with
    // the context's routines.
    static std::shared_ptr<GlobalPlayPass> ForCurrentContext();

    // The entry's index.
    int32_t Add(Player& player, bool forward, bool pingPong, float length);
    void Remove(int32_t index);

private:
    struct Entry {
        Player* player;  // null once removed
        float length;
        int32_t frame;  // the frame it was added in
        bool forward;
        bool pingPong;
    };

    static Engine::Routine C_Run(std::shared_ptr<GlobalPlayPass> pass);
    // False once no play is left.
    bool Pose();

    std::vector<Entry> entries_;
    bool removed_ = false;  // an entry was cleared since the last packing
};

template <typename Player>
std::shared_ptr<GlobalPlayPass<Player>> GlobalPlayPass<Player>::ForCurrentContext() {
    static std::vector<std::pair<const Engine::PlayerContext*, std::weak_ptr<GlobalPlayPass>>> known;
    return ContextPass(
        known, Engine::PlayerContext::Require(), [] { return std::make_shared<GlobalPlayPass>(); }, &C_Run);
}

template <typename Player>
int32_t GlobalPlayPass<Player>::Add(Player& player, bool forward, bool pingPong, float length) {
    entries_.push_back({&player, length, Engine::Time::frameCount(), forward, pingPong});
    return static_cast<int32_t>(entries_.size() - 1);
}

template <typename Player>
void GlobalPlayPass<Player>::Remove(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < entries_.size()) {
        entries_[static_cast<size_t>(index)].player = nullptr;
        removed_ = true;
    }
}

template <typename Player>
Engine::Routine GlobalPlayPass<Player>::C_Run(std::shared_ptr<GlobalPlayPass> pass) {
    do {
        co_yield nullptr;
    } while (pass->Pose());
}

template <typename Player>
bool GlobalPlayPass<Player>::Pose() {
    const int32_t frame = Engine::Time::frameCount();
    // The players lie apart on the heap: asking for one a few entries ahead hides most of
    // the wait for memory behind the poses before it.
    constexpr size_t kPrefetchAhead = 4;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i + kPrefetchAhead < entries_.size()) __builtin_prefetch(entries_[i + kPrefetchAhead].player);
        const Entry entry = entries_[i];
        if (entry.player == nullptr || entry.frame == frame) continue;
        bool more = false;
        try {
            more = entry.player->PoseGlobal(entry.forward, entry.pingPong, entry.length);
        } catch (const std::exception& error) {
            // As a routine that throws: the play ends alone and the error is logged, unless
            // the play was already stopped (its player perhaps destroyed) during the pose.
            if (entries_[i].player != entry.player) continue;
            Engine::Log::Exception(error, Engine::Ref<Engine::Object>(entry.player));
        } catch (...) {
            if (entries_[i].player != entry.player) continue;
            Engine::Log::Write(Engine::LogType::Exception, "A routine step threw a non-standard exception",
                               Engine::Ref<Engine::Object>(entry.player));
        }
        if (more || entries_[i].player != entry.player) continue;
        // It had nothing to pose (no call into the effect was made) or its pose threw.
        entries_[i].player = nullptr;
        entry.player->globalIndex_ = -1;
        removed_ = true;
    }
    // Most frames end no play: the list is packed only when one ended.
    if (!removed_) return !entries_.empty();
    removed_ = false;
    return PackPlayEntries(entries_, &Entry::player,
                           [](Player& player, int32_t place) { player.globalIndex_ = place; });
}

}  // namespace Corvel::Effects
