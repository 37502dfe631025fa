/*
 * Keeps an editable string and a caret index, and mirrors both into a label and a thin bar widget.
 * Each frame while selected, Update inserts the typed text, applies the pressed keys to a UTF-16
 * copy, writes the result back as UTF-8 and then refreshes the label before the bar, since the
 * bar's place is read from the label's layout. Selection itself lives in WidgetCamera, and
 * isSelected asks it each time.
 */
#include "engine/widgets/widget_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/input_state.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/utf.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_caret.h"
#include "engine/widgets/widget_label.h"

namespace Engine {

namespace {

// True for the second half of a surrogate pair, the sign that one character takes two units.
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void WidgetInput::set_value(const std::string& value) {
    value_ = value;
    // Counted in UTF-16 units, not bytes: "é" is two bytes in UTF-8 but moves the caret by one.
    caret_ = static_cast<int32_t>(Utf::ToUtf16(value_).size());
    Show();
}

void WidgetInput::set_defaultText(const std::string& value) {
    defaultText_ = value;
    Show();
}

WidgetLabel* WidgetInput::label() const {
    // An empty handle falls back to the label on this node, which may be null too, so callers
    // check.
    if (WidgetLabel* set = label_.get()) return set;
    return GetComponent<WidgetLabel>();
}

void WidgetInput::set_label(WidgetLabel* value) {
    label_ = value;
    Show();
}

bool WidgetInput::isSelected() const { return WidgetCamera::selectedObject() == &sceneNode(); }

void WidgetInput::set_isSelected(bool value) {
    if (value) {
        // Only a field that holds the selection may clear it; otherwise deselecting this one would
        // take the focus from another node.
        WidgetCamera::set_selectedObject(&sceneNode());
    } else if (isSelected()) {
        WidgetCamera::set_selectedObject(nullptr);
    }
}

void WidgetInput::Submit() { onSubmit.Invoke(); }

// Show and UpdateCaret ask isSelected() instead of using the argument, so WidgetCamera's selection
// must already have changed when this arrives.
void WidgetInput::OnSelect(bool selected) {
    wantsText_ = selected && isActiveAndEnabled();
    Input::set_textEntryWanted(wantsText_);
    if (selected) {
        caret_ = static_cast<int32_t>(Utf::ToUtf16(value_).size());
        selectedAt_ = Time::unscaledTime();
    }
    Show();
    UpdateCaret();
}

void WidgetInput::UpdateCaret() {
    WidgetLabel* shown = label();
    const bool selected = isSelected() && isActiveAndEnabled() && shown != nullptr;
    if (!selected) {
        if (WidgetCaret* bar = caretWidget_.get()) bar->set_enabled(false);
        return;
    }
    // Made again when the label has been replaced, because the bar is positioned in its label's
    // space.
    if (!caretWidget_ || caretWidget_->transform().parent() != &shown->transform()) {
        SceneNode& node = SceneNode::Create("Caret");
        node.set_layer(shown->sceneNode().layer());
        node.transform().SetParent(&shown->transform(), false);
        auto& bar = node.AddComponent<WidgetCaret>();
        bar.set_pivot(Widget::Pivot::Top);
        bar.set_width(kCaretWidth);
        caretWidget_ = &bar;
    }
    WidgetCaret& bar = *caretWidget_;
    // The label's block starts at its rectangle's top left; the caret stands before its index.
    const Vector3 topLeft = shown->localCorners()[1];
    const Vector2 at = shown->layout().CaretAt(caret_);
    bar.transform().set_localPosition(Vector3(topLeft.x + at.x, topLeft.y - at.y, 0.0f));
    // The size after shrinking to fit, so the bar matches the drawn text.
    bar.set_height(shown->finalFontSize());
    bar.set_depth(shown->depth() + 1);
    bar.set_color(shown->color());
    const float since = Time::unscaledTime() - selectedAt_;
    // With a period of 0.5, 0.1 s after selection the bar shows, at 0.3 s it is hidden, and at 0.6
    // s it shows again.
    bar.set_enabled(std::fmod(std::max(0.0f, since), kBlinkPeriod) < kBlinkPeriod * 0.5f);
}

void WidgetInput::OnEnable() { Show(); }

void WidgetInput::OnDisable() {
    // Withdrawn only if this field asked, so disabling an unselected one leaves another's request
    // alone.
    if (wantsText_) Input::set_textEntryWanted(false);
    wantsText_ = false;
    if (WidgetCaret* bar = caretWidget_.get()) bar->set_enabled(false);
}

void WidgetInput::Show() {
    WidgetLabel* shown = label();
    if (shown == nullptr) return;
    // Passed as literal, so typed markup appears as characters.
    shown->SetText(value_.empty() && !isSelected() ? defaultText_ : value_, true);
}

void WidgetInput::Insert(const std::string& typed) {
    std::u16string text = Utf::ToUtf16(value_);
    std::u16string add;
    for (char16_t unit : Utf::ToUtf16(typed)) {
        if (unit != u'\n' && unit != u'\r') add.push_back(unit);
    }
    // With a limit of 5 and 3 units present, room is 2 and only the first two typed units stay.
    if (characterLimit_ > 0) {
        const size_t room = text.size() >= static_cast<size_t>(characterLimit_)
                                ? 0
                                : static_cast<size_t>(characterLimit_) - text.size();
        if (add.size() > room) {
            add.resize(room);
            // The cut may split a pair: with room for 1, a typed emoji leaves only its first half,
            // which is dropped, so nothing is inserted.
            if (!add.empty() && !IsLow(add.back()) && add.back() >= 0xD800 && add.back() <= 0xDBFF) add.pop_back();
        }
    }
    if (add.empty()) return;
    text.insert(static_cast<size_t>(caret_), add);
    caret_ += static_cast<int32_t>(add.size());
    value_ = Utf::FromUtf16(text);
}

void WidgetInput::Update() {
    if (!isSelected()) return;
    // A field disabled and enabled again while selected gets here with its request withdrawn, and
    // asks anew.
    if (!wantsText_) {
        wantsText_ = true;
        Input::set_textEntryWanted(true);
    }
    InputState& input = sceneNode().context().input();
    if (input.inputString().empty() && input.keysDown().empty()) {
        UpdateCaret();
        return;
    }
    const std::string before = value_;
    const int32_t caretBefore = caret_;
    // Typed text goes in before the keys, so a Backspace in the same frame erases the newly typed
    // character.
    if (!input.inputString().empty()) Insert(input.inputString());
    std::u16string text = Utf::ToUtf16(value_);
    caret_ = std::min(caret_, static_cast<int32_t>(text.size()));
    // A step over a surrogate pair takes both halves.
    auto stepLeft = [&](int32_t at) { return at - ((at >= 2 && IsLow(text[static_cast<size_t>(at - 1)])) ? 2 : 1); };
    // With a pair at units 1 and 2, a step right from 1 lands on 3, and a step left from 3 on 1.
    auto stepRight = [&](int32_t at) {
        return at + ((at + 1 < static_cast<int32_t>(text.size()) && IsLow(text[static_cast<size_t>(at + 1)])) ? 2 : 1);
    };
    bool submit = false;
    for (const KeyCode key : input.keysDown()) {
        switch (key) {
            case KeyCode::Backspace:
                if (caret_ > 0) {
                    const int32_t from = stepLeft(caret_);
                    text.erase(static_cast<size_t>(from), static_cast<size_t>(caret_ - from));
                    caret_ = from;
                }
                break;
            case KeyCode::Delete:
                if (caret_ < static_cast<int32_t>(text.size())) {
                    const int32_t to = std::min(stepRight(caret_), static_cast<int32_t>(text.size()));
                    text.erase(static_cast<size_t>(caret_), static_cast<size_t>(to - caret_));
                }
                break;
            case KeyCode::LeftArrow:
                if (caret_ > 0) caret_ = stepLeft(caret_);
                break;
            case KeyCode::RightArrow:
                if (caret_ < static_cast<int32_t>(text.size())) caret_ = stepRight(caret_);
                break;
            case KeyCode::Home:
                caret_ = 0;
                break;
            case KeyCode::End:
                caret_ = static_cast<int32_t>(text.size());
                break;
            case KeyCode::Return:
            case KeyCode::KeypadEnter:
                // Only noted here: listeners run after the loop, once value_ holds this frame's
                // edits.
                submit = true;
                break;
            default:
                break;
        }
    }
    value_ = Utf::FromUtf16(text);
    if (value_ != before || caret_ != caretBefore) Show();
    UpdateCaret();
    if (!submit) return;
    // A listener may destroy this field; the handle is then empty and the deselection is skipped.
    const Ref<WidgetInput> self(this);
    Submit();
    if (self) self->set_isSelected(false);
}

}  // namespace Engine
