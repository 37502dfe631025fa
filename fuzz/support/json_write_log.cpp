#include "core/json/json_write_log.h"

// The fuzz target links no engine log; a refused value is written as null all the same.
namespace Corvel::Json::Detail {

void LogUnwritableValue(std::string_view) {}

}  // namespace Corvel::Json::Detail
