#pragma once

namespace Corvel::DB {

// The registration block of the item database and its item kinds (a second call does
// nothing).
void RegisterDBTypes();

}  // namespace Corvel::DB
