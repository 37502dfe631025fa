#pragma once

#include <cstdint>

namespace Corvel::Forms {

// Where a form is inside its layer.
enum class GUILayerFormState : int32_t { None = 0, Hiding = 1, Showing = 2, Ready = 3 };

}  // namespace Corvel::Forms
