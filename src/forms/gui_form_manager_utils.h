#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "forms/i_gui_layer.h"

namespace Corvel::Forms {

// Opens and closes forms by their info alone, through the layer registered for the info's
// layer. Without a registered layer (or without a form info) an open or close does nothing
// and calls back at once (an open with none), so a game without screens never waits on a
// form.
class GUIFormManagerUtils {
public:
    GUIFormManagerUtils() = delete;

    struct SimpleOpenParams {
        // None: the layer registered for the form info's layer.
        Engine::Ref<IGUILayer> guiLayer;
        Engine::Ref<IGUIFormInfo> formInfo;
        bool immediate = false;
        GUIFormArgArrayPtr argArray;
        // When the form is already open: play its appearance again.
        bool restartAppearanceOnRefresh = false;
        // When the form is already open: hide and show its views again.
        bool restartViews = false;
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
    // A form that is already showing or ready is not opened again: new arguments go to its
    // instance's views (the record keeps its own) and the callback gets the instance at
    // once (none while its template still loads).
    static void SimpleOpen(const SimpleOpenParams& params);
    static void SimpleClose(const Engine::Ref<IGUIFormInfo>& formInfo, bool immediate = false);
    static void SimpleClose(const SimpleCloseParams& params);

    // The first record of the layer for that same info object, or none.
    static GUIFormRecordPtr FindRecord(const IGUILayer& layer, const Engine::Ref<IGUIFormInfo>& formInfo);
    static GUIFormRecordPtr FindRecord(const IGUILayer& layer,
                                       const std::function<bool(const IGUIFormRecord&)>& predicate);
    // In the layer registered for the info's layer; none without one.
    static GUIFormRecordPtr FindRecord(const Engine::Ref<IGUIFormInfo>& formInfo);
    // The record's live instance, or none.
    static Engine::Ref<GUIForm> FindFormInstance(const IGUILayer& layer, const Engine::Ref<IGUIFormInfo>& formInfo);
    static Engine::Ref<GUIForm> FindFormInstance(const Engine::Ref<IGUIFormInfo>& formInfo);
    // The form has a record in its registered layer that is Showing, Ready or Hiding.
    static bool IsActiveForm(const Engine::Ref<IGUIFormInfo>& formInfo);
    // Hidden at once, then shown; the views are not touched.
    static void RestartAppearance(GUIForm& form, bool immediate);
    // Every view hidden, then every view shown.
    static void RestartViews(GUIForm& form);

private:
    static Engine::Ref<IGUILayer> LayerOf(const Engine::Ref<IGUILayer>& given, const Engine::Ref<IGUIFormInfo>& info);
};

}  // namespace Corvel::Forms
