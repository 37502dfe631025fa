#pragma once

#include "utility/collections/dictionary_operations.h"
#include "utility/collections/list_editing.h"
#include "utility/collections/list_reading.h"
#include "utility/collections/ordering.h"
#include "utility/collections/sequence_operators.h"

namespace Corvel::Utils {

// The system's own library of collection algorithms over lists, arrays, sequences and
// dictionaries, in groups by subject (each group's header says what it holds). Names that
// two groups share are brought together here so that overloads resolve as one set.
class ArrayUtils : public ListReading,
                   public ListEditing,
                   public DictionaryOperations,
                   public Ordering,
                   public SequenceOperators {
public:
    ArrayUtils() = delete;

    using DictionaryOperations::SetItems;
    using ListEditing::AsReadOnly;
    using ListEditing::AsReadOnlyOrEmpty;
    using ListEditing::SetItems;
    using SequenceOperators::AsReadOnly;
    using SequenceOperators::AsReadOnlyOrEmpty;
};

}  // namespace Corvel::Utils
