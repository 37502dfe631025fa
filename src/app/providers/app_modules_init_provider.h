#pragma once

#include <memory>

#include "app/db/db_item.h"
#include "app/providers/i_app_init_provider.h"
#include "engine/core/behaviour.h"

namespace Corvel::Brolt::Providers {

// The module step: a new module root "AppModules" (kept across scene loads) with the
// registry on it, filled by the application package's job.
class AppModulesInitProvider : public Engine::Behaviour, public virtual IAppInitProvider {
public:
    DB::DBItemReference _packageReference;

    std::shared_ptr<Jobs::IAsyncJob> CreateInitJob() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Providers
