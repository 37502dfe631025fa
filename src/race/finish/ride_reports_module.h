#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;
class IRidePlayer;

// Player reports of a networked race: the comment typed per participant, the participants
// reported in this race, and the report command with both racers' finish data. Both are
// emptied at every race start.
class RideReportsModule : public Engine::Behaviour {
public:
    // A report was accepted.
    static inline Engine::Event<> somePlayerReported;

    Engine::Ref<GameServerCommandInfo> reportCommand;

    bool PlayerReported(const std::shared_ptr<IRidePlayer>& player) const;
    // None when nothing was typed for the participant.
    std::optional<std::string> GetComment(const std::shared_ptr<IRidePlayer>& player) const;
    void SetComment(const std::shared_ptr<IRidePlayer>& player, std::string comment);
    // Sends the report; a participant already reported is not refused (the screen asks first).
    void ReportPlayer(const std::shared_ptr<IRidePlayer>& player);

    const std::set<std::shared_ptr<IRidePlayer>>& reportedPlayers() const { return reportedPlayers_; }

    // Forgets the class-wide event's handlers (tests).
    static void ResetEvents() { somePlayerReported.Clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRideStart();

    std::set<std::shared_ptr<IRidePlayer>> reportedPlayers_;
    std::map<std::shared_ptr<IRidePlayer>, std::string> comments_;
    Engine::Event<>::Handler onRideStart_;
};

}  // namespace Corvel::Brolt
