/*
 * Runs the item database's loader request as a start-up step and turns a missing result into a
 * failure reason. The step's job wraps the request's job and completes from that inner job's
 * callback.
 */
#include "app/providers/db_init_provider.h"

#include "core/jobs/async_job_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Providers {

bool DBInitProvider::DBInitJob::StartJob() {
    _loadJob = DB::DBLoader::DBLoaderRequest(true);
    // Weak, because this job owns _loadJob: a strong capture in that job's callback could form a
    // cycle. If the step is dropped first, the callback does nothing.
    std::weak_ptr<DBInitJob> weak = SharedSelf<DBInitJob>();
    Jobs::AsyncJobUtils::Start(std::static_pointer_cast<Jobs::IAsyncJob>(_loadJob), Engine::Action<>([weak] {
                                   auto self = weak.lock();
                                   if (self == nullptr) return;
                                   if (!self->_loadJob->result()) {
                                       self->_failureReason = Engine::Format("no item database loader at \"{0}\"",
                                                                             DB::DBLoader::LoaderPath);
                                   }
                                   self->OnCompleted();
                               }));
    // A missing loader is reported through failureReason, not by returning false.
    return true;
}

void DBInitProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DBInitProvider>(module, "Corvel.Brolt.Providers.DBInitProvider")
        .Base<Engine::Behaviour>()
        .Interface<IAppInitProvider>();
}

}  // namespace Corvel::Brolt::Providers
