/*
 * Keeps a label on the localised text of its key: enabling subscribes to the text change event and
 * fills the label at once, and each refresh looks the text up anew.
 */
#include "widgets/binding/widget_label_localized.h"

#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "engine/core/log.h"
#include "engine/widgets/widget_label.h"

namespace Corvel::Widgets {

void WidgetLabelLocalized::OnEnable() {
    DB::DBText::textChanged.Add(this, &WidgetLabelLocalized::Refresh);
    Refresh();
}

// Undoes the subscription made in OnEnable, so a disabled component no longer follows text
// changes.
void WidgetLabelLocalized::OnDisable() { DB::DBText::textChanged.Remove(this, &WidgetLabelLocalized::Refresh); }

void WidgetLabelLocalized::Refresh() {
    // A reference that is already set is kept; the node is searched only without one.
    if (!_label) _label = Engine::Ref<Engine::WidgetLabel>(GetComponent<Engine::WidgetLabel>());
    Engine::WidgetLabel* label = _label.get();
    if (label == nullptr) {
        Engine::Log::Warning("No label", Engine::Ref<Engine::Object>(this));
        return;
    }
    if (key.empty()) {
        Engine::Log::Warning("Empty text key", Engine::Ref<Engine::Object>(this));
        return;
    }
    label->set_text(DB::DBTextUtils::Localize(key));
}

}  // namespace Corvel::Widgets
