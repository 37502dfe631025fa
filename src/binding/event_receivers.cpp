/*
 * Writes to the engine log the two errors a receiver pass reports: a repeat chain past its limit,
 * and an exception thrown by a receiver.
 */
#include "binding/event_receivers.h"

#include <string>

#include "engine/core/log.h"

namespace Corvel::Binding::Detail {

void ReportInvokingStackOverflow(int32_t maxDeep) {
    Engine::Log::Error("Invoking stack overflow: " + std::to_string(maxDeep));
}

void ReportReceiverError(const std::exception& error, Engine::Object* receiver) {
    Engine::Log::Exception(error, Engine::Ref<Engine::Object>(receiver));
}

}  // namespace Corvel::Binding::Detail
