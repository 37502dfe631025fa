#pragma once

#include <string_view>

#include "core/components/changeable.h"
#include "engine/lang/any.h"

namespace Corvel::Forms {

// Named values that bindings read by key, and whose listeners can be told they changed.
class IValueTable : public virtual Subscriptions::IChangeable {
public:
    // The value under `key`; false, with `value` none, when there is none.
    virtual bool GetValue(std::string_view key, Engine::Any& value) const = 0;
};

}  // namespace Corvel::Forms
