/*
 * Runs a debug GUI pass in a private ImGui context and turns the result into plain triangle
 * batches. BeginPass feeds in the input and resets the per-pass counters, the calls in between
 * issue ImGui widgets or raw draw-list shapes, and EndPass closes what is still open, renders and
 * copies ImGui's draw data into drawList_. The levels_ stack mirrors ImGui's own nesting and
 * decides where shapes are drawn, how elements are placed and which end calls count. Window and
 * scroll positions outlive the pass in windows_ and scrolls_.
 */
#include "engine/debug_gui/imgui_debug_gui_backend.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <exception>

#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// The keys ImGui's widgets use, by the engine's codes (all below ImGui's 512 key slots).
constexpr std::pair<ImGuiKey_, KeyCode> kKeys[] = {
    {ImGuiKey_Tab, KeyCode::Tab},
    {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
    {ImGuiKey_RightArrow, KeyCode::RightArrow},
    {ImGuiKey_UpArrow, KeyCode::UpArrow},
    {ImGuiKey_DownArrow, KeyCode::DownArrow},
    {ImGuiKey_PageUp, KeyCode::PageUp},
    {ImGuiKey_PageDown, KeyCode::PageDown},
    {ImGuiKey_Home, KeyCode::Home},
    {ImGuiKey_End, KeyCode::End},
    {ImGuiKey_Insert, KeyCode::Insert},
    {ImGuiKey_Delete, KeyCode::Delete},
    {ImGuiKey_Backspace, KeyCode::Backspace},
    {ImGuiKey_Space, KeyCode::Space},
    {ImGuiKey_Enter, KeyCode::Return},
    {ImGuiKey_Escape, KeyCode::Escape},
    {ImGuiKey_KeyPadEnter, KeyCode::KeypadEnter},
};

// The box style's frame and fill, before the tint.
constexpr Color kBoxFill(0.25f, 0.25f, 0.25f, 0.85f);
constexpr Color kBoxBorder(0.55f, 0.55f, 0.55f, 1.0f);

// Multiplies channel by channel, alpha included, so a tint can also fade a colour: the box fill's
// alpha of 0.85 under a tint alpha of 0.5 packs as 0.425.
ImU32 Packed(const Color& color, const Color& tint) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a));
}

ImVec2 Min(const Rect& rect) { return {rect.x, rect.y}; }
ImVec2 Max(const Rect& rect) { return {rect.x + rect.width, rect.y + rect.height}; }

// Makes this backend's ImGui context current for a scope, restoring the one before.
class CurrentContext {
public:
    explicit CurrentContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~CurrentContext() { ImGui::SetCurrentContext(previous_); }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace

ImGuiDebugGuiBackend::ImGuiDebugGuiBackend() = default;

ImGuiDebugGuiBackend::~ImGuiDebugGuiBackend() {
    if (context_ == nullptr) return;
    CurrentContext current(context_);
    if (inFrame_) ImGui::EndFrame();
    // The atlas holds fontTexture_ only as a raw id, and that member is destroyed after this body,
    // so the texture outlives the context that refers to it.
    ImGui::DestroyContext(context_);
}

// Creates the context on first use and does nothing after that. Whatever context was current comes
// back at the end, so BeginPass has to select this one itself.
void ImGuiDebugGuiBackend::EnsureContext() {
    if (context_ != nullptr) return;
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Windows drag by the title bar alone, so a drag by the body happens only where the content
    // calls DragWindow.
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    io.BackendPlatformName = "corvel";
    io.BackendRendererName = "corvel";
    // KeyMap holds positions in KeysDown. Using the engine's codes as those positions lets
    // BeginPass write KeysDown by code with no second table.
    for (const auto& [key, code] : kKeys) io.KeyMap[key] = static_cast<int>(code);
    ImGui::StyleColorsDark();
    // Copied after the dark colours are set and before any scaling: BeginPass and set_scale both
    // start from this copy, so it must stay at scale 1.
    style_ = std::make_unique<ImGuiStyle>(ImGui::GetStyle());

    // The font atlas as an engine texture, rows bottom first as the engine keeps them.
    io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    fontTexture_ = std::make_unique<Texture2D>(width, height);
    fontTexture_->set_name("DebugGuiFont");
    std::vector<Color32> texels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4u;
        // With a height of 64, atlas row 0 (the top) goes to engine row 63, and atlas row 63 to
        // engine row 0.
        Color32* out = texels.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) out[x] = Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
    }
    fontTexture_->SetPixels32(texels);
    fontTexture_->Apply();
    io.Fonts->SetTexID(static_cast<ImTextureID>(fontTexture_.get()));
    io.Fonts->ClearTexData();
    ImGui::SetCurrentContext(previous);
}

// Opens the ImGui frame and leaves the context current until EndPass; the calls in between rely on
// that, as none of them selects it. With no input given, the mouse, buttons and keys keep the
// values of the pass before.
void ImGuiDebugGuiBackend::BeginPass(const DebugGuiFrame& frame) {
    EnsureContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    const auto width = static_cast<float>(std::max(frame.screenWidth, 1));
    const auto height = static_cast<float>(std::max(frame.screenHeight, 1));
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = frame.deltaTime > 0.0f ? frame.deltaTime : 1.0f / 60.0f;
    if (const InputState* input = frame.input) {
        // The engine's pointer is from the bottom left; ImGui's from the top left.
        const Vector3& mouse = input->mousePosition();
        io.MousePos = ImVec2(mouse.x, height - mouse.y);
        // A press and release between two frames still reaches ImGui as a press.
        for (int button = 0; button < 5; ++button) {
            io.MouseDown[button] = input->GetMouseButton(button) || input->GetMouseButtonDown(button);
        }
        for (const auto& [key, code] : kKeys) {
            io.KeysDown[static_cast<int>(code)] = input->GetKey(code) || input->GetKeyDown(code);
        }
        io.KeyShift = input->GetKey(KeyCode::LeftShift) || input->GetKey(KeyCode::RightShift);
        io.KeyCtrl = input->GetKey(KeyCode::LeftControl) || input->GetKey(KeyCode::RightControl);
        io.KeyAlt = input->GetKey(KeyCode::LeftAlt) || input->GetKey(KeyCode::RightAlt);
        if (!input->inputString().empty()) io.AddInputCharactersUTF8(input->inputString().c_str());
    }
    ImGui::GetStyle() = *style_;
    ImGui::NewFrame();
    inFrame_ = true;
    levels_.clear();
    // These counters number areas, scroll views and elements by their place in the pass. ImGui
    // finds its state from the last pass by those numbers, so they have to start from 0 again.
    areas_ = 0;
    scrollViews_ = 0;
    items_ = 0;
}

void ImGuiDebugGuiBackend::EndPass() {
    if (!inFrame_) return;
    ImGui::SetCurrentContext(context_);
    // ImGui wants each Begin matched before Render, so whatever is left open, an implicit screen
    // area included, is closed first.
    Close(0);
    ImGui::Render();
    inFrame_ = false;

    const ImDrawData* data = ImGui::GetDrawData();
    drawList_.Clear();
    drawList_.width = static_cast<int32_t>(ImGui::GetIO().DisplaySize.x);
    drawList_.height = static_cast<int32_t>(ImGui::GetIO().DisplaySize.y);
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        // ImGui's indices count from the start of their own list, and here the lists are joined.
        // If 100 vertices are already stored, index 3 of this list becomes 103, plus the command's
        // own vertex offset.
        const auto base = static_cast<uint32_t>(drawList_.vertices.size());
        for (const ImDrawVert& v : list->VtxBuffer) {
            // ImGui packs colours as R, G, B, A from the low byte up.
            drawList_.vertices.push_back({v.pos.x, v.pos.y, v.uv.x, v.uv.y, static_cast<uint8_t>(v.col),
                                          static_cast<uint8_t>(v.col >> 8), static_cast<uint8_t>(v.col >> 16),
                                          static_cast<uint8_t>(v.col >> 24)});
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
            DebugGuiDrawList::Batch batch;
            batch.texture = Ref<Texture2D>(static_cast<Texture2D*>(cmd.TextureId));
            batch.clip = Rect::MinMaxRect(cmd.ClipRect.x - data->DisplayPos.x, cmd.ClipRect.y - data->DisplayPos.y,
                                          cmd.ClipRect.z - data->DisplayPos.x, cmd.ClipRect.w - data->DisplayPos.y);
            batch.firstIndex = static_cast<uint32_t>(drawList_.indices.size());
            batch.indexCount = cmd.ElemCount;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                drawList_.indices.push_back(base + cmd.VtxOffset +
                                            list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
            }
            drawList_.batches.push_back(std::move(batch));
        }
    }
    ImGui::SetCurrentContext(nullptr);
}

void ImGuiDebugGuiBackend::set_scale(const Vector2& scale) {
    scale_ = scale;
    if (!inFrame_) return;
    ImGuiStyle& style = ImGui::GetStyle();
    // ScaleAllSizes multiplies what is there, so it must start from the scale 1 copy: a scale of 2
    // followed by 3 would otherwise end at 6.
    style = *style_;
    if (scale.y > 0.0f && scale.y != 1.0f) style.ScaleAllSizes(scale.y);
    // The window being filled shows its texts at the new size from here on.
    if (InWindow()) ImGui::SetWindowFontScale(FontScale());
}

// --- positioned calls -------------------------------------------------------------------

void ImGuiDebugGuiBackend::DrawText(const Rect& rect, std::string_view text, const DebugGuiStyle& style, bool centred) {
    ImDrawList* list = InWindow() ? ImGui::GetWindowDrawList() : ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    // Raw draw-list text ignores the window's font scale, so the size is scaled here: 13 at a
    // scale of 2 is drawn at 26.
    const float size = static_cast<float>(style.fontSize) * scale_.y;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    ImVec2 at = Min(rect);
    if (centred) {
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, rect.width, begin, end);
        at.x += std::max(0.0f, (rect.width - extent.x) * 0.5f);
    }
    const ImVec4 clip(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    const ImU32 colour = Packed(style.textColor, color_);
    list->AddText(font, size, at, colour, begin, end, rect.width, &clip);
    // Bold: the same text again, a little to the right.
    if (style.bold) {
        const float shift = std::max(1.0f, size / 13.0f);
        list->AddText(font, size, ImVec2(at.x + shift, at.y), colour, begin, end, rect.width, &clip);
    }
}

void ImGuiDebugGuiBackend::Box(const Rect& rect, std::string_view text, const DebugGuiStyle& style) {
    if (style.framed) {
        ImDrawList* list = InWindow() ? ImGui::GetWindowDrawList() : ImGui::GetBackgroundDrawList();
        // Square corners: the box covers its whole rectangle.
        list->AddRectFilled(Min(rect), Max(rect), Packed(kBoxFill, color_));
        list->AddRect(Min(rect), Max(rect), Packed(kBoxBorder, color_));
    }
    DrawText(rect, text, style, true);
}

void ImGuiDebugGuiBackend::Label(const Rect& rect, std::string_view text, const DebugGuiStyle& style) {
    DrawText(rect, text, style, false);
}

void ImGuiDebugGuiBackend::DrawTexture(const Rect& rect, const Texture2D& texture) {
    ImDrawList* list = InWindow() ? ImGui::GetWindowDrawList() : ImGui::GetBackgroundDrawList();
    auto* id = static_cast<ImTextureID>(const_cast<Texture2D*>(&texture));
    list->AddImage(id, Min(rect), Max(rect), ImVec2(0, 0), ImVec2(1, 1), Packed(Color(1, 1, 1, 1), color_));
}

// --- windows and layout -----------------------------------------------------------------

ImGuiDebugGuiBackend::Kept& ImGuiDebugGuiBackend::KeptFor(std::vector<Kept>& list, int32_t id,
                                                          const Vector2& position) {
    // The list keeps an entry for each window id or scroll view seen so far; entries are not
    // removed. A new entry is stored 1 off in x so that the caller's comparison reads as a move: a
    // window first given at x 40 is stored as 41, and so gets placed at 40.
    for (Kept& kept : list) {
        if (kept.id == id) return kept;
    }
    // First seen: as if the caller had just placed it.
    return list.emplace_back(Kept{id, Vector2(position.x + 1.0f, position.y), Vector2()});
}

// Runs the content inside a window and returns where the window is now, with the caller's size.
// Begin's result is not used, so the content runs even when ImGui shows nothing of the window.
Rect ImGuiDebugGuiBackend::Window(int32_t id, const Rect& rect, DebugGuiContent content, std::string_view title) {
    Kept& kept = KeptFor(windows_, id, rect.position());
    // Placed anew only when the caller moved it: otherwise the player's drag stands.
    if (kept.position != rect.position()) ImGui::SetNextWindowPos(Min(rect), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height), ImGuiCond_Always);
    // The title is shown; the id alone names the window.
    name_.assign(title);
    name_ += "###DebugGuiWindow";
    name_ += std::to_string(id);
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    ImGui::Begin(name_.c_str(), nullptr, kFlags);
    ImGui::SetWindowFontScale(FontScale());
    const size_t depth = levels_.size();
    levels_.push_back({Open::Window});
    try {
        content(id);
    } catch (...) {
        Close(depth);
        throw;
    }
    Close(depth + 1);
    // Read between the two closes: with a child still open GetWindowPos would give the child's
    // position, and after End that of whatever window is outside.
    const ImVec2 at = ImGui::GetWindowPos();
    Close(depth);
    const Rect result(at.x, at.y, rect.width, rect.height);
    kept.position = result.position();
    return result;
}

void ImGuiDebugGuiBackend::DragWindow() {
    if (!InWindow()) return;
    // Inside an area or scroll view the current window is a child, so its root is taken and the
    // whole window follows the mouse.
    ImGuiWindow* window = ImGui::GetCurrentWindow()->RootWindow;
    // A press on the window where no element is: the whole window is the handle.
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows) && ImGui::IsMouseClicked(0) &&
        !ImGui::IsAnyItemHovered() && ImGui::GetActiveID() == 0) {
        ImGui::StartMouseMovingWindow(window);
    }
}

// Has to run before an element or group is issued. It calls BeginArea only when no level is open,
// and BeginArea calls it only when one is, so the two cannot recurse into each other endlessly.
void ImGuiDebugGuiBackend::NextItem() {
    if (levels_.empty()) {
        // Layout outside a window or an area fills the screen.
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        BeginArea(Rect(0.0f, 0.0f, size.x, size.y));
    }
    Level& level = levels_.back();
    if (level.kind == Open::Horizontal && level.items > 0) ImGui::SameLine();
    ++level.items;
}

void ImGuiDebugGuiBackend::BeginArea(const Rect& rect) {
    name_ = "##DebugGuiArea";
    name_ += std::to_string(areas_++);
    if (InWindow()) {
        NextItem();
        ImGui::SetCursorScreenPos(Min(rect));
        ImGui::BeginChild(name_.c_str(), ImVec2(rect.width, rect.height), false, ImGuiWindowFlags_NoBackground);
        levels_.push_back({Open::ChildArea});
        return;
    }
    ImGui::SetNextWindowPos(Min(rect), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height), ImGuiCond_Always);
    // Zero padding and border put the content exactly at the rectangle's corner. Begin reads both
    // values, so they are popped right after it and do not reach windows opened inside.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::Begin(name_.c_str(), nullptr, kFlags);
    ImGui::PopStyleVar(2);
    ImGui::SetWindowFontScale(FontScale());
    levels_.push_back({Open::Area});
}

// Acts only when an area is the innermost level. With a group still open inside it the call is
// ignored, and the area is left for a later EndArea or for Close.
void ImGuiDebugGuiBackend::EndArea() {
    if (!levels_.empty() && (levels_.back().kind == Open::Area || levels_.back().kind == Open::ChildArea)) {
        CloseLevel(levels_.back().kind);
    }
}

void ImGuiDebugGuiBackend::BeginVertical(const DebugGuiStyle& style) {
    NextItem();
    ImGui::BeginGroup();
    levels_.push_back({style.framed ? Open::FramedVertical : Open::Vertical});
}

void ImGuiDebugGuiBackend::EndVertical() {
    if (!levels_.empty() && (levels_.back().kind == Open::Vertical || levels_.back().kind == Open::FramedVertical)) {
        CloseLevel(levels_.back().kind);
    }
}

void ImGuiDebugGuiBackend::BeginHorizontal() {
    NextItem();
    ImGui::BeginGroup();
    levels_.push_back({Open::Horizontal});
}

void ImGuiDebugGuiBackend::EndHorizontal() {
    if (!levels_.empty() && levels_.back().kind == Open::Horizontal) CloseLevel(Open::Horizontal);
}

void ImGuiDebugGuiBackend::Label(std::string_view text) {
    NextItem();
    ImGui::PushStyleColor(ImGuiCol_Text, Packed(Color(1, 1, 1, 1), color_));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

bool ImGuiDebugGuiBackend::Button(std::string_view text, const DebugGuiLayout& layout) {
    NextItem();
    // A negative size has a meaning of its own in ImGui, so an option not given becomes 0, which
    // fits the button to its text. A width of 80 at a scale of 1.5 asks for 120.
    const ImVec2 size(layout.width >= 0.0f ? layout.width * scale_.x : 0.0f,
                      layout.height >= 0.0f ? layout.height * scale_.y : 0.0f);
    name_.assign(text);
    // Elements are told apart by their place in the pass, so equal texts do not clash.
    ImGui::PushID(items_++);
    // ImGui reports the click on release, and the press usually came in an earlier frame. Both
    // must meet the same number, so the elements issued before this one should not come and go in
    // between.
    const bool clicked = ImGui::Button(name_.c_str(), size);
    ImGui::PopID();
    return clicked;
}

bool ImGuiDebugGuiBackend::Toggle(bool value, std::string_view text) {
    NextItem();
    name_.assign(text);
    ImGui::PushID(items_++);
    ImGui::Checkbox(name_.c_str(), &value);
    ImGui::PopID();
    return value;
}

// The player's scrolling wins over the caller's position. If the caller passes y 50 where it had
// 0, SetScrollY is called and 50 returned while ImGui still shows 0. In the next pass ImGui shows
// 50, which differs from the stored 0, so 50 is returned as shown, or less if the content is too
// short to scroll that far.
Vector2 ImGuiDebugGuiBackend::BeginScrollView(const Vector2& position) {
    NextItem();
    const int32_t index = scrollViews_++;
    name_ = "##DebugGuiScroll";
    name_ += std::to_string(index);
    ImGui::BeginChild(name_.c_str(), ImVec2(0, 0), false);
    levels_.push_back({Open::ScrollView});
    Kept& kept = KeptFor(scrolls_, index, position);
    const Vector2 shown(ImGui::GetScrollX(), ImGui::GetScrollY());
    Vector2 result = position;
    if (shown != kept.imguiPosition) {
        result = shown;  // the player scrolled
    } else if (position != kept.position) {
        ImGui::SetScrollX(position.x);
        ImGui::SetScrollY(position.y);
    }
    kept.position = result;
    kept.imguiPosition = shown;
    return result;
}

void ImGuiDebugGuiBackend::EndScrollView() {
    if (!levels_.empty() && levels_.back().kind == Open::ScrollView) CloseLevel(Open::ScrollView);
}

void ImGuiDebugGuiBackend::Close(size_t depth) {
    while (levels_.size() > depth) CloseLevel(levels_.back().kind);
}

// The kind comes by value because the level it was read from is popped first.
void ImGuiDebugGuiBackend::CloseLevel(Open kind) {
    levels_.pop_back();
    switch (kind) {
        case Open::Window:
        case Open::Area:
            ImGui::End();
            break;
        case Open::ChildArea:
        case Open::ScrollView:
            ImGui::EndChild();
            break;
        case Open::Vertical:
        case Open::Horizontal:
            ImGui::EndGroup();
            break;
        case Open::FramedVertical:
            ImGui::EndGroup();
            // The group's size is known only now, after EndGroup made it the last item. Only an
            // outline is drawn, because it lands on top of the contents and a fill would cover
            // them.
            ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                                Packed(kBoxBorder, color_));
            break;
    }
}

}  // namespace Engine
