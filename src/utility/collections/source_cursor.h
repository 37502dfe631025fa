#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "engine/lang/enumerable.h"
#include "engine/lang/errors.h"

namespace Corvel::Utils::Detail {

// One enumeration of a source, as the operators read it. A vector-backed source (a list
// passed in, shared or borrowed) is read by position straight from the vector, with its
// size read before every step just as its enumerator would, but without the enumerator's
// dispatch on every step; any other source goes through its own enumerator, which this
// cursor owns and so closes when it ends, on error and when the cursor is destroyed.
//
// Each item of a vector is copied out at its step, as ArrayUtils' indexed walks do: the
// callbacks it is handed to may change the vector (an append reallocates it), and a
// reference into the vector would then dangle.
//
// A missing source is the null-reference error when the cursor is made. Cursors are
// neither copied nor moved; Open-style helpers return them as prvalues.
template <typename T>
class SourceCursor {
public:
    explicit SourceCursor(Engine::Enumerable<T> source) : source_(std::move(source)), items_(source_.TryGetVector()) {
        if (items_ == nullptr) enumerator_ = source_.GetEnumerator();
    }
    SourceCursor(const SourceCursor&) = delete;
    SourceCursor& operator=(const SourceCursor&) = delete;

    bool MoveNext() {
        if (items_ == nullptr) return enumerator_.MoveNext();
        if (next_ >= items_->size()) {
            next_ = items_->size() + 1;
            current_.reset();
            return false;
        }
        current_.emplace((*items_)[next_]);
        ++next_;
        return true;
    }

    // Valid after a MoveNext that answered true, until the next MoveNext.
    const T& Current() const {
        if (items_ == nullptr) return enumerator_.Current();
        if (!current_) NotReadable();
        return *current_;
    }

private:
    [[noreturn, gnu::cold, gnu::noinline]] static void NotReadable() {
        throw Engine::InvalidOperationException("Enumeration has not started or has already finished.");
    }

    Engine::Enumerable<T> source_;
    const std::vector<T>* items_;
    std::size_t next_ = 0;
    std::optional<T> current_;
    Engine::Enumerator<T> enumerator_;
};

}  // namespace Corvel::Utils::Detail
