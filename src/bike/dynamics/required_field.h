#pragma once

#include "engine/core/ref.h"

namespace Engine {
class Object;
}

namespace Corvel::Brolt {

class BikeData;
class StatInfo;

// The bike's physics parts do not dereference a reference the template left unset: the
// first miss logs one error "<owner>: <field> is not set" (reported marks that it was said)
// and the part skips what needed it.
bool RequireField(bool present, bool& reported, const char* owner, const char* field, Engine::Object& context);

// The bike's value of a stat; an unset stat reads as 0, reported as above.
float ReadStat(const Engine::Ref<StatInfo>& stat, const BikeData& bikeData, bool& reported, const char* owner,
               const char* field, Engine::Object& context);

}  // namespace Corvel::Brolt
