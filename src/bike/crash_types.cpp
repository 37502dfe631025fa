/*
 * Registers one named reflection library whose callback describes the scene layers, the crash
 * handler, its contact record and the rider body, in that order, in the Corvel.Brolt module.
 */
#include "bike/crash_types.h"

#include "bike/bike_rider_body.h"
#include "bike/crash_handler.h"
#include "bike/layer.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RegisterCrashTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Crash", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        Layer::DescribeType(brolt);
        CrashHandler::DescribeType(brolt);
        CrashHandler::ContactData::DescribeType(brolt);
        BikeRiderBody::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
