#pragma once

#include "app/db/app/app_module_info.h"
#include "app/db/db_item.h"
#include "engine/core/behaviour.h"

namespace Corvel::Brolt {

// Placed on a module template that is itself a package: its modules are created under the
// clone before the module counts as created.
class AppPackageRoot : public Engine::Behaviour {
public:
    DB::DBItemReference _packageReference;

    Engine::Ref<DB::App::AppPackageInfo> packageInfo() {
        return DB::DBItemReferenceUtils::To<DB::App::AppPackageInfo>(&_packageReference);
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

// Builds a package under its own node without the entry point, when it is created or when
// it first runs (`initOnStart`), through the framework's package job.
class AppPackageAutoInitializer : public Engine::Behaviour {
public:
    bool initOnStart = false;
    bool asyncInit = false;
    float minInitFPS = 30.0f;
    bool initLog = false;
    DB::DBItemReference _packageReference;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { CheckInit(false); }
    void Start() override { CheckInit(true); }

private:
    void CheckInit(bool isStart);
};

}  // namespace Corvel::Brolt
