/*
 * Exposes the three logging switches to reflection under their own names, each bound directly to
 * its bool member.
 */
#include "core/debug_settings.h"

#include "engine/reflect/module.h"

namespace Corvel {

void DebugSettings::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<DebugSettings>("Corvel.DebugSettings")
        .Field("log", &DebugSettings::log)
        .Field("warning", &DebugSettings::warning)
        .Field("error", &DebugSettings::error);
}

}  // namespace Corvel
