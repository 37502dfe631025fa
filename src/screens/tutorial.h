#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Corvel::Brolt {

class IPlayableInfo;

// The tutorial's level state as the race sees it. The tutorial module derives from it;
// until then there is no tutorial level to play.
class Tutorial : public Engine::Behaviour {
public:
    // The live tutorial module, or none.
    static Tutorial* instance() { return _instance.get(); }

    // The tutorial level to play now, or none.
    virtual const IPlayableInfo* currentTutorialLevel() const { return nullptr; }
    // Starts the race of the current tutorial level.
    virtual void StartNextTutorialLevel() {}

    // Forgets the live instance (tests).
    static void Reset() { _instance = {}; }

protected:
    void Awake() override {
        if (!_instance) _instance = Engine::Ref<Tutorial>(this);
    }
    void OnDestroy() override {
        if (_instance.get() == this) _instance = {};
    }

private:
    static inline Engine::Ref<Tutorial> _instance;
};

}  // namespace Corvel::Brolt
