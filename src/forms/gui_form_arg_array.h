#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/components/changeable.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"

namespace Corvel::Forms {

struct GUIFormArg {
    std::string key;
    Engine::Any value;
};

class GUIFormArgUtils {
public:
    GUIFormArgUtils() = delete;
    // Ordinal, ignoring case.
    static bool IsSameKey(std::string_view key, std::string_view other);
};

// The named arguments of one open request, in the order added. The caller, the layer's
// record and the views share one array (held by shared pointer), so later additions are
// seen by views that read them later. A key may repeat; look-ups see the first entry.
class GUIFormArgArray : public virtual Subscriptions::IChangeable {
public:
    std::vector<GUIFormArg> args;

    // Appends; an earlier entry of the same key is kept. Returns the array for chaining.
    GUIFormArgArray& Add(std::string key, Engine::Any value);
    bool Has(std::string_view key) const;
    // The first entry's value; false and none without one.
    bool GetValue(std::string_view key, Engine::Any& value) const;
    Engine::Any Get(std::string_view key) const;

    Engine::Event<>& changed() override { return changed_; }
    // Raises `changed` when it has handlers; adding entries does not.
    void MarkAsChanged() override;

private:
    Engine::Event<> changed_;
};

using GUIFormArgArrayPtr = std::shared_ptr<GUIFormArgArray>;

}  // namespace Corvel::Forms
