#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Brolt {

// The base of a platform's start-up components. Platform code lists their types in
// initializerTypeList before start-up; the platform start-up step creates one of each,
// in order, calls Init and waits until it is done. This build lists none.
class PlatformEnterPoint : public Engine::Behaviour {
public:
    // Registered component types deriving from PlatformEnterPoint.
    static inline std::vector<const Engine::Reflect::Type*> initializerTypeList;

    bool started() const { return started_; }
    virtual bool done() const = 0;
    virtual float progress() const { return done() ? 1.0f : 0.0f; }

    // Begins the platform's start-up once; later calls do nothing.
    void Init();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual void OnInit() = 0;

private:
    bool started_ = false;
};

}  // namespace Corvel::Brolt
