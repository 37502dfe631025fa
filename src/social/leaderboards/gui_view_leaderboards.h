#pragma once

#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The leaderboards screen.
class GUIViewLeaderboards : public Forms::GUIView {
public:
    // Clears every leaderboard's rows, so that the next auto-loading view fetches them again.
    void ClearCache();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
