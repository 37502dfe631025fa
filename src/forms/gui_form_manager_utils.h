#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "forms/i_gui_layer.h"

namespace Corvel::Forms {

// Opens and closes forms by their info alone, through the layer registered for the info's
// layer. Without a registered layer an open or close does nothing (a close still calls
// back at once), so a game without screens never waits on a form.
class GUIFormManagerUtils {
public:
    GUIFormManagerUtils() = delete;

    struct SimpleOpenParams {
        // None: the layer registered for the form info's layer.
        Engine::Ref<IGUILayer> guiLayer;
        Engine::Ref<IGUIFormInfo> formInfo;
        bool immediate = false;
        GUIFormArgArrayPtr argArray;
        std::function<void(const Engine::Ref<GUIForm>&)> callback;
    };
    struct SimpleCloseParams {
        Engine::Ref<IGUILayer> guiLayer;
        Engine::Ref<IGUIFormInfo> formInfo;
        bool immediate = false;
        std::function<void()> callback;
    };

    static void SimpleOpen(const Engine::Ref<IGUIFormInfo>& formInfo, bool immediate = false,
                           GUIFormArgArrayPtr argArray = {});
    // A form that is already showing or ready is not opened again: the callback gets its
    // instance at once (which may still be none while it opens).
    static void SimpleOpen(const SimpleOpenParams& params);
    static void SimpleClose(const Engine::Ref<IGUIFormInfo>& formInfo, bool immediate = false);
    static void SimpleClose(const SimpleCloseParams& params);

    // The first record of the layer for that same info object, or none.
    static GUIFormRecordPtr FindRecord(const IGUILayer& layer, const Engine::Ref<IGUIFormInfo>& formInfo);
    static GUIFormRecordPtr FindRecord(const IGUILayer& layer,
                                       const std::function<bool(const IGUIFormRecord&)>& predicate);
    // In the layer registered for the info's layer; none without one.
    static GUIFormRecordPtr FindRecord(const Engine::Ref<IGUIFormInfo>& formInfo);

private:
    static Engine::Ref<IGUILayer> LayerOf(const Engine::Ref<IGUILayer>& given, const Engine::Ref<IGUIFormInfo>& info);
};

}  // namespace Corvel::Forms
