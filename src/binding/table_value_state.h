#pragma once

#include "binding/delegates/property_delegate.h"
#include "binding/delegates/property_delegate_utils.h"

namespace Corvel::Binding {

// One row of a table translator: the value that stands while the row's flag reads true
// (false when inverted).
template <typename TValue>
struct TableValueState {
    bool inverse = false;
    Delegates::PropertyDelegate property;
    TValue value{};

    bool active() { return Delegates::PropertyDelegateUtils::Get<bool>(property) != inverse; }
};

}  // namespace Corvel::Binding
