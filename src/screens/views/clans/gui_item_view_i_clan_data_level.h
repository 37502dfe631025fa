#pragma once

#include <cstdint>
#include <memory>

#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IClanDataLevel;

// A clan's level and its experience towards the next one.
class GUIItemViewIClanDataLevel : public GUIItemView {
public:
    std::shared_ptr<IClanDataLevel> clanData() const;
    int32_t level() const;
    int32_t exp() const;
    int32_t nextLevelExp() const;
    // 0 without a next level's experience, else exp / nextLevelExp clamped to 0..1.
    float nextLevelProgress() const;

    static float NextLevelProgress(int32_t exp, int32_t nextLevelExp);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
};

}  // namespace Corvel::Brolt
