#pragma once

#include <vector>

namespace Corvel::Brolt::Notifications {

// What the loot-case reminder reads of the case slots. The cases module implements it; the
// reminder finds it among the modules (AppModules::GetInterfaceInstance).
class ICaseSlotsSource {
public:
    struct Slot {
        bool hasCase = false;
        bool unlocking = false;
        // Seconds until the slot's case has unlocked.
        double unlockTimeLeft = 0;
    };

    virtual ~ICaseSlotsSource() = default;
    // Every slot, in index order.
    virtual std::vector<Slot> caseSlots() const = 0;
};

// What the season reminders read of the ranked seasons; found like the case slots.
class IRankedSeasonsSource {
public:
    virtual ~IRankedSeasonsSource() = default;
    virtual bool hasSeasonData() const = 0;
    // Of the current season.
    virtual double secondsBeforeEnd() const = 0;
    virtual double secondBeforeNextStart() const = 0;
};

}  // namespace Corvel::Brolt::Notifications
