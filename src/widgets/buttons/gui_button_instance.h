#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "binding/data_receiver.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A button other screens press by a text key: while enabled it is registered under the key
// `keyFormat` makes of its bound key properties.
class GUIButtonInstance : public Corvel::Binding::DataReceiver {
public:
    // Set from scene data.
    std::string keyFormat = "{0}";
    std::vector<Delegates::PropertyDelegate> keyProperties;
    std::vector<Delegates::MessageDelegate> messages;
    // The current key; none while disabled or when the format is refused.
    std::optional<std::string> _key;

    void UseClick();

    // Uses up to `limit` registered buttons whose key is `key` (exact), walking the
    // registry as it was at the call; returns how many were used.
    static int32_t InvokeButtons(const std::string& key, int32_t limit);

    // `format` over the properties' texts (a property reading none gives ""); none, with
    // the warning "Bad key format "<format>"" once per format, when the format is refused.
    static std::optional<std::string> BuildKey(const std::string& format,
                                               std::vector<Delegates::PropertyDelegate>& properties);
    // Forgets the formats warned about (tests).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
    void HandleEnabled() override;
    void HandleDisabled() override;
    void HandleDestroyed() override;
};

// Presses the keyed buttons of the key it builds from its own bound properties.
class GUIButtonInstanceInvoke : public Engine::Behaviour {
public:
    // Set from scene data.
    std::string keyFormat = "{0}";
    int32_t limit = 1;
    std::vector<Delegates::PropertyDelegate> keyProperties;

    // How many buttons were used.
    int32_t UseClick();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
