#include "utility/collections/empty_list_exception.h"

namespace Corvel::Utils {

EmptyListException::EmptyListException() : Engine::InvalidOperationException("The source sequence is empty") {}

// Defined here so the type's vtable and type info live in one place for every catcher.
EmptyListException::~EmptyListException() = default;

}  // namespace Corvel::Utils
