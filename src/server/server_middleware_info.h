#pragma once

#include <cstdint>

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Server {

// A configured middleware: its template carries the ServerMiddleware component; which
// middlewares run, where and in which order is data.
class ServerMiddlewareInfo : public DB::DBItem {
public:
    bool enabled = true;
    bool preProcess = true;
    int32_t preProcessPriority = 1000;
    bool postProcess = true;
    int32_t postProcessPriority = 1000;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Server
