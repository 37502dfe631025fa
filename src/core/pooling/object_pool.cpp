/*
 * Logs the refused double release outside the pool template, so object_pool.h needs no log header.
 */
#include "core/pooling/object_pool.h"

#include "engine/core/log.h"

namespace Corvel::Pooling::Detail {

void ReportDoubleRelease() {
    Engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
}

}  // namespace Corvel::Pooling::Detail
