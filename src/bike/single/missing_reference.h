#pragma once

#include <cstdint>

namespace Engine {
class Object;
}

namespace Corvel::Brolt {

// A component of the single-body bike reads a reference or stat that the template left
// unset: logs one error "<component>: <field> is not set" with the component as context,
// once per field (bit `field` of `reported`), so the caller can skip the piece instead of
// dereferencing none. Returns `present`.
bool CheckReference(bool present, const Engine::Object& owner, const char* component, const char* field, uint32_t bit,
                    uint32_t& reported);

}  // namespace Corvel::Brolt
