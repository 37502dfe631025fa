#pragma once

#include "engine/lang/event.h"

namespace Corvel::Subscriptions {

// An object that announces its changes. Implementations hold the event as `changed_` and
// raise it from MarkAsChanged when it has handlers (after marking any changeables they
// contain). Inherit it virtually: richer contracts (value tables) extend it and classes
// implement both.
class IChangeable {
public:
    virtual ~IChangeable() = default;
    virtual Engine::Event<>& changed() = 0;
    virtual void MarkAsChanged() = 0;
};

}  // namespace Corvel::Subscriptions
