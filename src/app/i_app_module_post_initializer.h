#pragma once

namespace Corvel::Brolt {

// A module that needs a second start-up pass, for work that needs the other modules
// (subscriptions, a first refresh of state). PostInitialize is called once per run, after
// every module of the application package exists, one module per frame, in hierarchy order
// under the module root.
class IAppModulePostInitializer {
public:
    virtual ~IAppModulePostInitializer() = default;
    virtual void PostInitialize() = 0;
};

}  // namespace Corvel::Brolt
