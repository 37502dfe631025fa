#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameSocialPlatformInfo;

// The social screen's platform lists: the platform items supported on the running device,
// in registry order, and those of them shown in the menu. Both are worked out once per run.
class GUIViewSocials : public Forms::Binding::GUIViewDataSource {
public:
    std::vector<Engine::Ref<GameSocialPlatformInfo>> platforms() const;
    bool hasPlatforms() const { return !platforms().empty(); }
    std::vector<Engine::Ref<GameSocialPlatformInfo>> menuPlatforms() const;

    // Forgets the worked-out lists (tests, a reloaded item database).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
