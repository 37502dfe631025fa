#pragma once

#include <cstdint>

#include "app/db/app/implementation_info.h"
#include "app/db/db_item.h"

namespace Corvel::DB::App {

// A named group of modules, created together under one root.
class AppPackageInfo : public DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// One module of a package: its template is the sub-asset "Prefab" (or the one of the
// platform's implementation item).
class AppModuleInfo : public DBItem, public virtual IAppPlatformable {
public:
    DBItemReference packageInfo;
    bool enabled = true;
    int32_t priority = 10;  // lower is created first
    ImplementationAppPlatforms appPlatforms;

    ImplementationAppPlatforms& platforms() override { return appPlatforms; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::DB::App
