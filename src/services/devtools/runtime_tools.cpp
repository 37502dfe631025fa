/*
 * Runs the overlay from creation to shutdown. Awake decides whether it acts, makes the panels and
 * then loads the stored state, in that order because each panel is handed its own part. Update
 * watches for the hold that opens the window, and OnGUI draws it and turns the dragged position
 * back into fractions of the screen. Pausing and quitting save everything. Panels run code of
 * their own, so lists are copied before they are walked, and a reference to the overlay itself is
 * tested where it may have been destroyed.
 */
#include "services/devtools/runtime_tools.h"

#include <exception>
#include <memory>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/device/device.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel {

namespace {

float ScreenWidth() { return static_cast<float>(Engine::Device::screenWidth()); }
float ScreenHeight() { return static_cast<float>(Engine::Device::screenHeight()); }

// The panel's own object under `key`, made when missing or not an object.
std::shared_ptr<Json::Hash> ChildObject(Json::Hash& root, const std::string& key) {
    if (const Engine::Any* value = root.Get(key); value != nullptr && value->Kind() == Engine::AnyKind::Object) {
        try {
            if (auto child = value->As<std::shared_ptr<Json::Hash>>()) return child;
        } catch (const std::exception&) {
            // Another kind of object: replaced below.
        }
    }
    auto child = std::make_shared<Json::Hash>();
    root.SetValue(key, Engine::Any(child));
    return child;
}

}  // namespace

// On a 1920 by 1080 screen, (0.5, 0, 0.5, 1) becomes (960, 0, 960, 1080), the right half.
Engine::Rect RuntimeTools::ToScreenRect(const Engine::Rect& rect) {
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    return Engine::Rect(rect.x * width, rect.y * height, rect.width * width, rect.height * height);
}

Engine::Rect RuntimeTools::ToRelativeRect(const Engine::Rect& rect) {
    // The lower bound of 1 avoids a division by zero when the screen reports no size.
    const float width = Engine::Mathf::Max(1.0f, ScreenWidth());
    const float height = Engine::Mathf::Max(1.0f, ScreenHeight());
    return Engine::Rect(rect.x / width, rect.y / height, rect.width / width, rect.height / height);
}

void RuntimeTools::Awake() {
    Engine::PlayerContext* context = Engine::PlayerContext::Current();
    // Decided once: switching the debug GUI on later does not wake this component.
    active_ = context != nullptr && context->debugGui().enabled();
    if (!active_) return;
    CreateTools();
    Load();
}

void RuntimeTools::CreateTools() {
    // A copy of the handles: cloning a template may load items.
    const std::vector<Engine::Ref<RuntimeToolInfo>> items = DB::DBList::GetItems<RuntimeToolInfo>();
    const Engine::Ref<RuntimeTools> self(this);
    for (const Engine::Ref<RuntimeToolInfo>& item : items) {
        if (!item || !item->enabled || !DB::App::IAppPlatformableUtils::Supported(*item)) continue;
        Engine::Ref<RuntimeTool> tool = DB::DBUtils::InstantiateTemplate<RuntimeTool>(item.get(), &transform());
        // Making a panel can run code that destroys the overlay; `_tools` must not be touched
        // after that.
        if (!self) return;
        if (!tool) continue;
        tool->set_info(item);
        _tools.Set(item, tool);
    }
}

void RuntimeTools::Load() {
    if (!active_) return;
    const std::string text = Engine::Preferences::GetString(kPreferenceKey);
    std::shared_ptr<Json::Hash> state;
    try {
        state = Json::Hash::FromString(text);
    } catch (const std::exception&) {
        // An exception and a null result are treated alike: both end in the warning below, with
        // the current values left as they are.
        state = nullptr;
    }
    if (state == nullptr) {
        // The next save replaces it.
        Engine::Log::Warning("RuntimeTools: the stored state is not a JSON object; the defaults are kept");
        return;
    }
    // A missing scale gives 1, while the other keys fall back on their current values. The clamp
    // covers a stored value outside the limits: with 1 to 10, 0.2 becomes 1 and 25 becomes 10. The
    // position is not limited here, but when the window is next drawn.
    scale = Engine::Mathf::Clamp(Json::JsonValuesUtils::GetSingle(state, "scale", 1.0f), minScale, maxScale);
    showed = Json::JsonValuesUtils::GetBool(state, "showed", showed);
    x = Json::JsonValuesUtils::GetSingle(state, "xPos", x);
    y = Json::JsonValuesUtils::GetSingle(state, "yPos", y);
    // Handles copied first: a panel's load may change the list.
    std::vector<std::pair<Engine::Ref<RuntimeToolInfo>, Engine::Ref<RuntimeTool>>> tools(_tools.begin(), _tools.end());
    for (const auto& [item, tool] : tools) {
        if (!item || !tool) continue;
        tool->LoadState(*ChildObject(*state, item->name()));
    }
}

void RuntimeTools::Save() {
    if (!active_) return;
    // Built from nothing rather than from the stored text, so the entries of panels that no longer
    // exist disappear with this save.
    Json::Hash state;
    state.SetValue("scale", Engine::Any(scale));
    state.SetValue("showed", Engine::Any(showed));
    state.SetValue("xPos", Engine::Any(x));
    state.SetValue("yPos", Engine::Any(y));
    std::vector<std::pair<Engine::Ref<RuntimeToolInfo>, Engine::Ref<RuntimeTool>>> tools(_tools.begin(), _tools.end());
    for (const auto& [item, tool] : tools) {
        if (!item || !tool) continue;
        auto data = std::make_shared<Json::Hash>();
        tool->SaveState(*data);
        // Keyed by the item's name, as Load expects: a renamed item no longer finds its old state,
        // and two items of one name would share an entry, the later one winning.
        state.SetValue(item->name(), Engine::Any(data));
    }
    Engine::Preferences::SetString(kPreferenceKey, state.ToString());
}

void RuntimeTools::SaveAndFlush() {
    if (!active_) return;
    Save();
    Engine::Preferences::Save();
}

void RuntimeTools::OnApplicationPause(bool paused) {
    (void)paused;
    // Saves on pausing and on resuming alike. The pause matters on mobile platforms, where a
    // suspended application can be ended without a quit event.
    SaveAndFlush();
}

void RuntimeTools::OnApplicationQuit() { SaveAndFlush(); }

void RuntimeTools::Update() {
    if (!active_) return;
    // Starts from zero each frame, so letting go or leaving the area for a single frame restarts
    // the hold. Unscaled time keeps it counting while the game's time is stopped; at 30 frames a
    // second, 5 s takes about 150 frames.
    float held = 0.0f;
    if (Engine::Input::GetMouseButton(0)) {
        const Engine::Vector3 mouse = Engine::Input::mousePosition();
        // The engine's mouse y runs from the bottom; the area's from the top.
        const Engine::Vector2 point(mouse.x, ScreenHeight() - mouse.y);
        if (ToScreenRect(clickRect).Contains(point)) held = _clickLength + Engine::Time::unscaledDeltaTime();
    }
    if (held >= timeToOpen) {
        showed = true;
        held = 0.0f;
    }
    _clickLength = held;
}

void RuntimeTools::OnGUI() {
    if (!active_ || !showed) return;
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const Engine::Vector2 corner(x * width, y * height);
    const Engine::Rect window(corner.x, corner.y, currentWidth, headerHeight + (_showTools ? currentHeight : 0.0f));
    // Ties the window's size to the screen's height: at 1280 pixels with a target of 640 and a
    // scale of 1, one GUI unit covers 2 pixels. Scaling about the corner keeps that corner in
    // place when the factor changes.
    const float f = height / targetHeight * scale;
    Engine::DebugGui::SetScale(Engine::Vector2(f, f), corner);
    const Engine::Ref<RuntimeTools> self(this);
    auto content = [this](int32_t) { DrawContent(); };
    const Engine::Rect moved = Engine::DebugGui::Window(windowId, window, content, header);
    if (!self) return;
    // The rectangle comes back in the scaled space about the corner: its left and top edges
    // on the screen.
    const float left = corner.x + (moved.x - corner.x) * f;
    const float top = corner.y + (moved.y - corner.y) * f;
    // Keeps the full width on the screen, but vertically just the header, so there is always
    // something left to drag. On a screen 1000 wide, a window of 300 units at factor 2 can go no
    // further right than 400.
    x = Engine::Mathf::Clamp(left, 0.0f, width - f * currentWidth) / Engine::Mathf::Max(1.0f, width);
    y = Engine::Mathf::Clamp(top, 0.0f, height - f * headerHeight) / Engine::Mathf::Max(1.0f, height);
}

void RuntimeTools::DrawContent() {
    const Engine::Ref<RuntimeTools> self(this);
    DrawHeader();
    if (self && _showTools) DrawTools();
    if (self) Engine::DebugGui::DragWindow();
}

void RuntimeTools::DrawHeader() {
    Engine::DebugGui::BeginHorizontal();
    // The limits hold at both ends: at the minimum, "-" changes nothing. A new scale shows from
    // the next OnGUI call, because the factor was worked out before the window was drawn.
    if (Engine::DebugGui::Button("-")) scale = Engine::Mathf::Max(minScale, scale - scaleDelta);
    if (Engine::DebugGui::Button("+")) scale = Engine::Mathf::Min(maxScale, scale + scaleDelta);
    if (Engine::DebugGui::Button("_")) _showTools = !_showTools;
    if (Engine::DebugGui::Button("X")) showed = false;
    Engine::DebugGui::EndHorizontal();
}

void RuntimeTools::DrawTools() {
    _slider = Engine::DebugGui::BeginScrollView(_slider);
    _showClosed = Engine::DebugGui::Toggle(_showClosed, "Add more");
    const Engine::Ref<RuntimeTools> self(this);
    std::vector<Engine::Ref<RuntimeTool>> tools;
    tools.reserve(static_cast<size_t>(_tools.Count()));
    // Handles are copied because a panel's Show may add or remove panels while the loop runs; one
    // destroyed meanwhile is skipped by the null test.
    for (const auto& entry : _tools) tools.push_back(entry.second);
    for (const Engine::Ref<RuntimeTool>& tool : tools) {
        if (!tool) continue;
        // A panel that is switched off leaves the list on the next draw unless "Add more" is on,
        // which is the way to switch it on again.
        if (!tool->show && !_showClosed) continue;
        tool->show = Engine::DebugGui::Toggle(tool->show, tool->GetHeader());
        if (!tool->show) continue;
        // One failing panel shows its error in its own place and the panels after it are still
        // drawn.
        try {
            tool->Show();
        } catch (const std::exception& error) {
            Engine::DebugGui::Label(error.what());
        }
        if (!self) return;
    }
    Engine::DebugGui::EndScrollView();
}

void RuntimeTools::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // For the private fields that are registered as stored; `_clickLength` goes without, as a hold
    // in progress has no meaning later.
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    Engine::ComponentClass<RuntimeTools>(module, "Corvel.RuntimeTools")
        .Base<Engine::Behaviour>()
        .Field("targetHeight", &RuntimeTools::targetHeight)
        .Field("maxScale", &RuntimeTools::maxScale)
        .Field("minScale", &RuntimeTools::minScale)
        .Field("scale", &RuntimeTools::scale)
        .Field("scaleDelta", &RuntimeTools::scaleDelta)
        .Field("x", &RuntimeTools::x)
        .Field("y", &RuntimeTools::y)
        .Field("currentWidth", &RuntimeTools::currentWidth)
        .Field("headerHeight", &RuntimeTools::headerHeight)
        .Field("currentHeight", &RuntimeTools::currentHeight)
        .Field("showed", &RuntimeTools::showed)
        .Field("clickRect", &RuntimeTools::clickRect)
        .Field("timeToOpen", &RuntimeTools::timeToOpen)
        .Field("windowId", &RuntimeTools::windowId)
        .Field("header", &RuntimeTools::header)
        .Field("_slider", &RuntimeTools::_slider, stored)
        .Field("_showTools", &RuntimeTools::_showTools, stored)
        .Field("_showClosed", &RuntimeTools::_showClosed, stored)
        .Field("_clickLength", &RuntimeTools::_clickLength, Reflect::Private);
}

}  // namespace Corvel
