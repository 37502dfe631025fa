#pragma once

#include <cstdint>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "screens/notices/game_notices.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class GUIFrameInfo;
}

namespace Corvel::Brolt {

// A menu entry that opens a frame, with its badge and the conditions that unlock it (what
// the main menu lists and an unlock popup shows).
class GUIFrameMenuElementInfo : public DB::DBItem, public IGameNoticeable, public ILockable {
public:
    // Carried as data; the menu views do not read them.
    bool enabled = true;
    int32_t prioroty = 0;
    bool useTutorial = true;
    Engine::Ref<GUIFrameInfo> frameInfo;
    // Stored as "noticeInfo"; none when the element shows no badge.
    Engine::Ref<GameNoticeInfo> _noticeInfo;
    // Stored as "lockItems".
    std::vector<ItemLockData> _lockItems;

    Engine::Ref<GameNoticeInfo> noticeInfo() const override { return _noticeInfo; }
    const std::vector<ItemLockData>& lockItems() const override { return _lockItems; }
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
