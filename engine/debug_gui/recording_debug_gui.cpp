/*
 * Draws nothing: it records GUI calls with the rectangles they would take, and answers buttons,
 * toggles and window drags from a script queued beforehand. BeginPass puts the queued script into
 * effect and starts the groups_ stack with a screen-wide group; layout calls then place themselves
 * in the innermost group, so they need a pass in progress. EndPass drops the script and the groups
 * but leaves calls_ to be read until the next BeginPass.
 */
#include "engine/debug_gui/recording_debug_gui.h"

#include <algorithm>

namespace Engine {

namespace {

// Sizes at scale 1, multiplied by the scale where they are used. Text is measured by a fixed width
// for a character, so results do not depend on a font.
constexpr float kGap = 2.0f;
constexpr float kWindowTop = 20.0f;
constexpr float kCharacterWidth = 7.0f;
constexpr float kTextPadding = 8.0f;

// Gives a pointer into the list, or null when the key is not there. The setters overwrite through
// it, so a later script for the same key replaces the earlier one.
template <typename List, typename Key>
auto* FindScripted(List& list, const Key& key) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == key; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

// Takes effect at the next BeginPass, even if a pass is running now. The first match does not use
// the click up: each button with this text reports it during that pass.
void RecordingDebugGui::ClickButton(std::string_view text) { nextClicks_.emplace_back(text); }

void RecordingDebugGui::SetToggle(std::string_view text, bool value) {
    if (auto* found = FindScripted(nextToggles_, text)) {
        found->second = value;
    } else {
        nextToggles_.emplace_back(std::string(text), value);
    }
}

void RecordingDebugGui::DragWindow(int32_t id, const Vector2& to) {
    if (auto* found = FindScripted(nextDrags_, id)) {
        found->second = to;
    } else {
        nextDrags_.emplace_back(id, to);
    }
}

void RecordingDebugGui::BeginPass(const DebugGuiFrame& frame) {
    calls_.clear();
    groups_.clear();
    screenWidth_ = frame.screenWidth;
    ++passes_;
    clicks_.swap(nextClicks_);
    nextClicks_.clear();
    toggles_.swap(nextToggles_);
    nextToggles_.clear();
    drags_.swap(nextDrags_);
    nextDrags_.clear();
    // Layout calls outside a window or an area fill the screen.
    groups_.push_back({Kind::BeginArea, Vector2(), Vector2(), static_cast<float>(screenWidth_)});
}

void RecordingDebugGui::EndPass() {
    groups_.clear();
    clicks_.clear();
    toggles_.clear();
    drags_.clear();
}

// The reference is good only until the next Record, which may move the calls; that is why groups
// keep an index into calls_ instead.
RecordingDebugGui::Call& RecordingDebugGui::Record(Kind kind, const Rect& rect, std::string_view text) {
    Call& call = calls_.emplace_back();
    call.kind = kind;
    call.rect = rect;
    call.text = text;
    call.color = color_;
    return call;
}

void RecordingDebugGui::Box(const Rect& rect, std::string_view text, const DebugGuiStyle& style) {
    Record(Kind::Box, rect, text).style = style;
}

void RecordingDebugGui::Label(const Rect& rect, std::string_view text, const DebugGuiStyle& style) {
    Record(Kind::Label, rect, text).style = style;
}

void RecordingDebugGui::DrawTexture(const Rect& rect, const Texture2D& texture) {
    Record(Kind::DrawTexture, rect, {}).texture = &texture;
}

Rect RecordingDebugGui::Window(int32_t id, const Rect& rect, DebugGuiContent content, std::string_view title) {
    Rect shown = rect;
    if (const auto* drag = FindScripted(drags_, id)) shown = Rect(drag->second, rect.size());
    Record(Kind::Window, shown, title).id = id;
    const size_t depth = groups_.size();
    // Laid-out content starts below the title strip: in a window at y 100 with a scale of 2 it
    // starts at 140.
    groups_.push_back({Kind::Window, Vector2(shown.x, shown.y + kWindowTop * scale_.y), Vector2(), shown.width});
    groups_.back().call = calls_.size() - 1;
    // The content's own groups end with the window, whether it closed them or threw.
    struct Close {
        std::vector<Group>& groups;
        size_t depth;
        ~Close() { groups.resize(std::min(groups.size(), depth)); }
    } close{groups_, depth};
    content(id);
    return shown;
}

void RecordingDebugGui::DragWindow() {
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
        if (it->kind != Kind::Window) continue;
        // Copies: recording may move the calls.
        const Rect rect = calls_[it->call].rect;
        const int32_t id = calls_[it->call].id;
        Record(Kind::DragWindow, rect, {}).id = id;
        return;
    }
}

void RecordingDebugGui::BeginArea(const Rect& rect) {
    Record(Kind::BeginArea, rect, {});
    groups_.push_back({Kind::BeginArea, rect.position(), Vector2(), rect.width});
    groups_.back().call = calls_.size() - 1;
}

void RecordingDebugGui::EndArea() {
    // The screen's own group stays.
    if (groups_.size() <= 1 || groups_.back().kind != Kind::BeginArea) return;
    const Rect rect = calls_[groups_.back().call].rect;
    Record(Kind::EndArea, rect, {});
    groups_.pop_back();
}

void RecordingDebugGui::BeginVertical(const DebugGuiStyle& style) { BeginGroup(Kind::BeginVertical, &style); }
void RecordingDebugGui::EndVertical() { EndGroup(Kind::BeginVertical); }
void RecordingDebugGui::BeginHorizontal() { BeginGroup(Kind::BeginHorizontal, nullptr); }
void RecordingDebugGui::EndHorizontal() { EndGroup(Kind::BeginHorizontal); }

Vector2 RecordingDebugGui::BeginScrollView(const Vector2& position) {
    BeginGroup(Kind::BeginScrollView, nullptr, position);
    return position;
}

void RecordingDebugGui::EndScrollView() { EndGroup(Kind::BeginScrollView); }

void RecordingDebugGui::Label(std::string_view text) {
    const DebugGuiStyle style;
    const Rect rect = Place(-1.0f, -1.0f, LabelHeight(style), text);
    Record(Kind::Label, rect, text).style = style;
}

bool RecordingDebugGui::Button(std::string_view text, const DebugGuiLayout& layout) {
    const Rect rect = Place(layout.width, layout.height, LabelHeight(DebugGuiStyle()), text);
    const bool clicked = std::find(clicks_.begin(), clicks_.end(), text) != clicks_.end();
    Record(Kind::Button, rect, text).value = clicked;
    return clicked;
}

bool RecordingDebugGui::Toggle(bool value, std::string_view text) {
    const Rect rect = Place(-1.0f, -1.0f, LabelHeight(DebugGuiStyle()), text);
    if (const auto* scripted = FindScripted(toggles_, text)) value = scripted->second;
    Record(Kind::Toggle, rect, text).value = value;
    return value;
}

float RecordingDebugGui::TextWidth(std::string_view text) const {
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    // A text of 4 characters at scale 1 is 4 * 7 + 8 = 36 wide.
    return (static_cast<float>(characters) * kCharacterWidth + kTextPadding) * scale_.x;
}

Rect RecordingDebugGui::Place(float width, float height, float defaultHeight, std::string_view text) {
    Group& group = groups_.back();
    float w = width * scale_.x;
    // A width not given fills the group, or follows the text in a horizontal group and where the
    // group's width is unknown. The group's width is already in scaled pixels, so only given
    // options are multiplied.
    if (width < 0.0f) {
        w = group.kind != Kind::BeginHorizontal && group.width >= 0.0f ? group.width : TextWidth(text);
    }
    const float h = height < 0.0f ? defaultHeight : height * scale_.y;
    return Reserve(group, w, h);
}

// Here along is the length used so far in the group's direction, and across the largest extent the
// other way. Two elements of height 20 in a vertical group at scale 1 sit at 0 and 22 and leave
// along at 42: the gap comes before each element but the first.
Rect RecordingDebugGui::Reserve(Group& group, float width, float height) {
    const Vector2 start = group.origin + group.offset;
    Rect rect;
    if (group.kind == Kind::BeginHorizontal) {
        const float x = group.along + (group.any ? kGap * scale_.x : 0.0f);
        rect = Rect(start.x + x, start.y, width, height);
        group.along = x + width;
        group.across = std::max(group.across, height);
    } else {
        const float y = group.along + (group.any ? kGap * scale_.y : 0.0f);
        rect = Rect(start.x, start.y + y, width, height);
        group.along = y + height;
        group.across = std::max(group.across, width);
    }
    group.any = true;
    return rect;
}

// The group's size is unknown until it ends, so only its origin is worked out here, with the same
// gap rule as Reserve. The two must agree, or the rectangle reserved at the end would not start
// where the contents were placed.
void RecordingDebugGui::BeginGroup(Kind kind, const DebugGuiStyle* style, const Vector2& scroll) {
    const Group& parent = groups_.back();
    const bool sideways = parent.kind == Kind::BeginHorizontal;
    const Vector2 start = parent.origin + parent.offset;
    const float gap = parent.any ? kGap * (sideways ? scale_.x : scale_.y) : 0.0f;
    const Vector2 origin =
        sideways ? Vector2(start.x + parent.along + gap, start.y) : Vector2(start.x, start.y + parent.along + gap);
    Call& call = Record(kind, Rect(origin, Vector2()), {});
    if (style != nullptr) call.style = *style;
    // The negated scroll shifts the contents: scrolled down by 30, the first element sits 30 above
    // the group's origin. A group inside a horizontal one gets width -1, meaning unknown, so its
    // elements size to their texts.
    Group group{kind, origin, Vector2(-scroll.x, -scroll.y), sideways ? -1.0f : parent.width};
    group.call = calls_.size() - 1;
    groups_.push_back(group);
}

void RecordingDebugGui::EndGroup(Kind kind) {
    // An end without its begin is ignored: the groups around it stay as they are.
    if (groups_.size() <= 1 || groups_.back().kind != kind) return;
    const Group group = groups_.back();
    groups_.pop_back();
    // A group of unknown width takes that of its widest element.
    const Vector2 size = kind == Kind::BeginHorizontal
                             ? Vector2(group.along, group.across)
                             : Vector2(group.width >= 0.0f ? group.width : group.across, group.along);
    const Rect rect = Reserve(groups_.back(), size.x, size.y);
    // The begin call was recorded with an empty size and gets the final rectangle now, the same
    // one as the end call.
    calls_[group.call].rect = rect;
    const Kind end = kind == Kind::BeginVertical     ? Kind::EndVertical
                     : kind == Kind::BeginHorizontal ? Kind::EndHorizontal
                                                     : Kind::EndScrollView;
    Record(end, rect, {});
}

}  // namespace Engine
