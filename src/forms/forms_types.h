#pragma once

namespace Corvel::Forms {

// The registration block of the form framework's types (a second call does nothing).
void RegisterFormTypes();

}  // namespace Corvel::Forms
