#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/key_code.h"
#include "engine/core/ref.h"
#include "race/input/i_ride_input_key.h"
#include "race/input/ride_input_key_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Keyboard bindings as input sources: each entry feeds its key 1 while any of its keyboard
// keys is held (Engine::Input::GetKey), else 0. The entries are registered in array order
// while the component is enabled.
class BikeControlByInput : public Engine::Behaviour {
public:
    struct InputKey {
        Engine::Ref<RideInputKeyInfo> info;
        std::vector<Engine::KeyCode> keys;

        // 1 while any of `keys` is held, else 0.
        float value() const;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    std::vector<InputKey> inputKeys;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The registered face of one entry. Entries are data records copied by value with the
    // component, so the sources are built at enable and point at this component's entries.
    class Source : public IRideInputKey {
    public:
        explicit Source(const InputKey* key) : key_(key) {}
        const RideInputKeyInfo* info() const override { return key_->info.get(); }
        float value() const override { return key_->value(); }

    private:
        const InputKey* key_;
    };

    std::vector<Source> sources_;
};

}  // namespace Corvel::Brolt
