#pragma once

#include "engine/core/behaviour.h"

namespace Corvel::Brolt {

// A step of the application flow. StartAction is the checked start: when the step's check
// passes, its own work (OnStartAction) runs. A step whose `executing` stays false, as in
// this base, counts as finished at once.
class AppAction : public Engine::Behaviour {
public:
    virtual bool executing() const { return false; }
    // False when the check refused the start.
    bool StartAction();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual bool CanStartAction() const { return true; }
    virtual void OnStartAction() {}
};

}  // namespace Corvel::Brolt
