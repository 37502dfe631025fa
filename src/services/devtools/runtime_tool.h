#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "app/db/app/implementation_info.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/debug_gui/debug_gui_style.h"

namespace Corvel {

// The item of one developer panel: whether it is made, and where. Its template is the
// sub-asset "Prefab".
class RuntimeToolInfo : public DB::DBItem, public virtual DB::App::IAppPlatformable {
public:
    bool enabled = true;
    DB::App::ImplementationAppPlatforms appPlatforms;

    DB::App::ImplementationAppPlatforms& platforms() override { return appPlatforms; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// One panel of the developer overlay. The overlay draws its toggle and, while `show` is on,
// calls Show inside its window; the panel keeps what it wants across runs in its own object
// of the stored state.
class RuntimeTool : public Engine::Behaviour {
public:
    std::string header;
    bool show = false;

    // The header, or the panel item's name when the header is empty.
    std::string GetHeader() const;
    // "show" (the current value when missing), then the panel's own keys.
    void LoadState(Json::Hash& data);
    void SaveState(Json::Hash& data);

    // The item this panel was made from (the overlay sets it).
    const Engine::Ref<RuntimeToolInfo>& info() const { return info_; }
    void set_info(Engine::Ref<RuntimeToolInfo> info) { info_ = std::move(info); }

    virtual void Show() = 0;
    virtual void OnLoadState(Json::Hash& data) { (void)data; }
    virtual void OnSaveState(Json::Hash& data) { (void)data; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    static void Label(std::string_view text) { Engine::DebugGui::Label(text); }
    static bool Button(std::string_view text) { return Engine::DebugGui::Button(text); }
    template <typename... Options>
    requires(std::is_same_v<Options, Engine::DebugGuiOption>&&...) static bool Button(std::string_view text,
                                                                                      Options... options) {
        return Engine::DebugGui::Button(text, options...);
    }

private:
    Engine::Ref<RuntimeToolInfo> info_;
};

}  // namespace Corvel
