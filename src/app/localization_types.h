#pragma once

namespace Corvel::DB {

// The registration block of the text table, the factory and polymorphic JSON, the shared
// records, the item-bound translators and the localisation settings (a second call does
// nothing).
void RegisterLocalizationTypes();

}  // namespace Corvel::DB
