/*
 * Counts how many shown frames and popups use a context form and asks the form manager to open or
 * close it to match. Form events are sorted by info type: a frame swaps its contexts for those of
 * the frame before it, while a popup adds its own on show and gives them back on hide. The counts
 * sit in one dictionary, and some changes raise a flag. UpdateContexts has to follow a batch of
 * count changes, since that is where counts become opens and closes.
 */
#include "forms/gui_contexts.h"

#include <utility>

#include "forms/gui_events.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frames.h"

namespace Corvel {

namespace {

int32_t KeyOf(const Engine::Object& info) { return info.GetInstanceID(); }

}  // namespace

void GUIContexts::AddContext(const Engine::Ref<Forms::IGUIFormInfo>& info) {
    Forms::GUIFormManagerUtils::SimpleOpen(info, false);
}

void GUIContexts::RemoveContext(const Engine::Ref<Forms::IGUIFormInfo>& info) {
    Forms::GUIFormManagerUtils::SimpleClose(info, false);
}

void GUIContexts::OnEnable() {
    Brolt::GUIEvents::beforeShow.Add(this, &GUIContexts::OnBeforeFormShow);
    Brolt::GUIEvents::beforeHide.Add(this, &GUIContexts::OnBeforeFormHide);
    GUIFrames::stackCleared.Add(this, &GUIContexts::OnStackCleared);
}

void GUIContexts::OnDisable() {
    Brolt::GUIEvents::beforeShow.Remove(this, &GUIContexts::OnBeforeFormShow);
    Brolt::GUIEvents::beforeHide.Remove(this, &GUIContexts::OnBeforeFormHide);
    GUIFrames::stackCleared.Remove(this, &GUIContexts::OnStackCleared);
}

void GUIContexts::OnBeforeFormShow(Engine::Ref<Forms::IGUIFormInfo> info) {
    Forms::IGUIFormInfo* live = info.get();
    if (live == nullptr) return;
    if (auto* frame = dynamic_cast<GUIFrameInfo*>(live)) {
        OnFrameBeforeShow(Engine::Ref<GUIFrameInfo>(frame));
    } else if (auto* popup = dynamic_cast<GUIPopupInfo*>(live)) {
        OnPopupBeforeShow(Engine::Ref<GUIPopupInfo>(popup));
    }
}

void GUIContexts::OnBeforeFormHide(Engine::Ref<Forms::IGUIFormInfo> info) {
    auto* popup = dynamic_cast<GUIPopupInfo*>(info.get());
    if (popup == nullptr || !_shownPopups.Remove(KeyOf(*popup))) return;
    ChangeLinks(popup->contexts, -1);
    UpdateContexts();
}

void GUIContexts::OnFrameBeforeShow(const Engine::Ref<GUIFrameInfo>& frameInfo) {
    // The old links go before the new ones come, and the update waits for both. A context listed
    // by both frames goes 1, 0, 1, so it is not closed in between. An empty frameInfo, as after a
    // stack clear, just releases.
    if (GUIFrameInfo* previous = prevFrame.get()) ChangeLinks(previous->contexts, -1);
    if (GUIFrameInfo* next = frameInfo.get()) ChangeLinks(next->contexts, +1);
    prevFrame = frameInfo;
    UpdateContexts();
}

void GUIContexts::OnPopupBeforeShow(const Engine::Ref<GUIPopupInfo>& popupInfo) {
    GUIPopupInfo* popup = popupInfo.get();
    // A popup shown again before its hide is counted once.
    if (popup == nullptr || !_shownPopups.Add(KeyOf(*popup))) return;
    ChangeLinks(popup->contexts, +1);
    UpdateContexts();
}

void GUIContexts::ChangeLinks(const std::vector<Engine::Ref<GUIContextInfo>>& infos, int32_t delta) {
    for (const Engine::Ref<GUIContextInfo>& info : infos) {
        GUIContextInfo* live = info.get();
        if (live == nullptr) continue;
        // The first use of an info creates its entry here with a count of 0.
        ContextStateDate& entry = contexts[KeyOf(*live)];
        if (!entry.formInfo) entry.formInfo = Engine::Ref<Forms::IGUIFormInfo>(live);
        entry.usageCount += delta;
        // Going 0 to 1 must open and 1 to 0 must close. 2 to 1 raises the flag as well, while 1 to
        // 2 or 3 to 2 does not.
        if (entry.usageCount == 0 || entry.usageCount == 1) changed = true;
    }
}

void GUIContexts::UpdateContexts() {
    if (!changed) return;
    // Lowered before the calls below, so a count moved by a nested show or hide can raise it again
    // and get its own update.
    changed = false;
    // A copy: an open or close may show or hide forms, which counts again meanwhile.
    std::vector<ContextStateDate> entries;
    entries.reserve(static_cast<size_t>(contexts.Count()));
    for (const auto& entry : contexts) entries.push_back(entry.second);
    for (const ContextStateDate& entry : entries) {
        if (entry.usageCount <= 0) {
            RemoveContext(entry.formInfo);
        } else {
            AddContext(entry.formInfo);
        }
    }
}

}  // namespace Corvel
