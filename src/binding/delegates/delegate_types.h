#pragma once

namespace Corvel::Delegates {

// Registers the member delegate classes in module "Corvel.DataBinding", so that components
// can hold them as stored fields filled from scene data. A second call does nothing; the
// library's registration function calls it.
void RegisterDelegateTypes();

}  // namespace Corvel::Delegates
