#pragma once

#include <cstdint>

#include "binding/data_source.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_list_selection.h"
#include "forms/lists/gui_list.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// Steps a list selection by `delta` from its first selected entry, for a "next" button;
// its receivers follow the position as the list or the selection changes.
class GUIListSelectNext : public Binding::DataSource {
public:
    // Set from scene data.
    Engine::Ref<Forms::Binding::GUIListSelection> listSelection;
    // Only the context of the log line for an empty list.
    Engine::Ref<Forms::Lists::GUIList> list;
    int32_t delta = 1;
    bool loop = true;

    // The position of the first selected entry, or -1.
    int32_t currentIndex() const;
    int32_t count() const;
    // currentIndex + delta lies in the list.
    bool hasNext() const;
    void Next();
    // Selects the entry at `index`; nothing outside the list.
    void SetIndex(int32_t index);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel
