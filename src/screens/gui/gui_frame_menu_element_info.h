#pragma once

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "screens/notices/game_notices.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A menu element of a frame (what an unlock popup shows); its fields come with the menu
// views.
class GUIFrameMenuElementInfo : public DB::DBItem, public IGameNoticeable {
public:
    // Stored as "noticeInfo"; none when the element shows no badge.
    Engine::Ref<GameNoticeInfo> _noticeInfo;

    Engine::Ref<GameNoticeInfo> noticeInfo() const override { return _noticeInfo; }
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
