#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Engine {

class WidgetCaret;
class WidgetLabel;

// A text field: it shows its value (or its default text while empty and not selected) in a
// label, as written, never reading markup. While selected (WidgetCamera::selectedObject) it
// asks for text entry and takes each frame's typed text at the caret, without line breaks;
// Backspace and Delete edit, Left, Right, Home and End move the caret, Return and keypad
// Enter submit and deselect. Escape is left to the screens. The caret is a bar 2 virtual
// pixels wide in the label's colour, blinking at 2 Hz on unscaled time while selected.
class WidgetInput : public Behaviour {
public:
    // UTF-8; setting it shows it and puts the caret at its end.
    const std::string& value() const { return value_; }
    void set_value(const std::string& value);
    const std::string& defaultText() const { return defaultText_; }
    void set_defaultText(const std::string& value);
    // The label it shows in: the one on its node unless set.
    WidgetLabel* label() const;
    void set_label(WidgetLabel* value);
    // At most this many UTF-16 code units are taken (0: no limit); more typing is dropped.
    int32_t characterLimit() const { return characterLimit_; }
    void set_characterLimit(int32_t value) { characterLimit_ = value; }
    static constexpr int32_t kCaretWidth = 2;
    static constexpr float kBlinkPeriod = 0.5f;  // seconds: shown for the first half
    // The caret, as a UTF-16 index into the value.
    int32_t caret() const { return caret_; }
    // The bar drawn at the caret (on a node below the label, made on first selection), or null.
    WidgetCaret* caretWidget() const { return caretWidget_.get(); }

    bool isSelected() const;
    void set_isSelected(bool value);
    // Raises onSubmit (every call).
    void Submit();
    Event<> onSubmit;

    // The focus message the widget events send.
    void OnSelect(bool selected);

    static void DescribeType(Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show();
    void Insert(const std::string& typed);
    // Places and blinks the bar, or hides it when not selected.
    void UpdateCaret();

    std::string value_;
    std::string defaultText_;
    Ref<WidgetLabel> label_;
    int32_t characterLimit_ = 0;
    int32_t caret_ = 0;
    Ref<WidgetCaret> caretWidget_;
    float selectedAt_ = 0.0f;  // unscaled time, so the bar shows at once after selection
    bool wantsText_ = false;   // holds the text-entry request
};

}  // namespace Engine
