/*
 * Implements the registration of the JSON object kinds. The public call has the engine's types
 * registered first, then gives the registry RegisterBody, which describes JsonObject before Hash,
 * which names it as base.
 */
#include "core/json/json_types.h"

#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace Corvel::Json {

namespace {

void RegisterBody() {
    Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("Corvel.Utils");
    module.Class<JsonObject>("Corvel.Json.JsonObject");
    module.Class<Hash>("Corvel.Json.Hash").Base<JsonObject>();
}

}  // namespace

void RegisterJsonTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Json", &RegisterBody);
}

}  // namespace Corvel::Json
