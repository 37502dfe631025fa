#pragma once

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Something on the track that is switched on once and put back once: Activate does
// nothing while activated, Reset nothing until it has been.
class Mechanism : public Engine::Behaviour {
public:
    bool isActivated = false;

    void Activate();
    void Reset();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual void OnActivate() = 0;
    virtual void OnReset() = 0;
};

}  // namespace Corvel::Brolt
