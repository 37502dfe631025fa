#pragma once

#include "utility/collections/lazy_sequence_operators.h"
#include "utility/collections/sequence_queries.h"

namespace Corvel::Utils {

// The system's own query operators over sequences: the eager ones (SequenceQueries) and
// the lazy ones (LazySequenceOperators) under one name. Any sequence kind of sequence.h
// is accepted; lazy results are Engine::Enumerable (Where and Select give a LazySequence,
// which is one and also keeps its typed chain of cursors).
class LinqReplacement : public SequenceQueries, public LazySequenceOperators {
public:
    LinqReplacement() = delete;
};

}  // namespace Corvel::Utils
