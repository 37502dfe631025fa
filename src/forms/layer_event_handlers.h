/*
 * Declares the callbacks by which handlers learn of a layer's form events: opening, closing, state
 * changes, creation, destruction, showing, hiding and queueing. Each kind is a separate interface
 * with one pure virtual method, so a handler implements just the kinds it needs. All derive
 * virtually from one marker, so an object combining several still has a single marker base and
 * converts to it without ambiguity.
 */
#pragma once

#include "forms/i_gui_layer.h"

namespace Corvel::Forms::Events {

// The marker of every handler a layer can be given; one object may implement any number
// of the interfaces below and is told of each kind from one registration.
class ILayerEventHandler {
public:
    // Being virtual, it makes the marker polymorphic, so dynamic_cast can go from a marker pointer
    // to one of the interfaces below; static_cast cannot come down from a virtual base.
    virtual ~ILayerEventHandler() = default;
};

class ILayerFormBeforeOpenHandler : public virtual ILayerEventHandler {
public:
    virtual void OnBeforeFormOpen(const OpenGUIFormParams& params, const GUIFormRecordPtr& record) = 0;
};

class ILayerFormBeforeCloseHandler : public virtual ILayerEventHandler {
public:
    virtual void OnBeforeCloseOpen(const CloseGUIFormParams& params, const GUIFormRecordPtr& record) = 0;
};

class ILayerFormStateChangeHandler : public virtual ILayerEventHandler {
public:
    virtual void OnLayerFormStateChanged(const GUIFormRecordPtr& record) = 0;
};

class ILayerFormCreateHandler : public virtual ILayerEventHandler {
public:
    virtual void OnAfterFormCreated(const GUIFormRecordPtr& record) = 0;
};

class ILayerFormDestroyHandler : public virtual ILayerEventHandler {
public:
    virtual void OnBeforeFormDestroyed(const GUIFormRecordPtr& record) = 0;
};

class ILayerFormBeforeShow : public virtual ILayerEventHandler {
public:
    virtual void OnBeforeFormShow(const GUIFormRecordPtr& record) = 0;
};

class ILayerFormAfterShow : public virtual ILayerEventHandler {
public:
    virtual void OnAfterFormShow(const GUIFormRecordPtr& record) = 0;
};

class ILayerFormBeforeHide : public virtual ILayerEventHandler {
public:
    virtual void OnBeforeFormHide(const GUIFormRecordPtr& record) = 0;
};

class ILayerFormAfterHide : public virtual ILayerEventHandler {
public:
    virtual void OnAfterFormHide(const GUIFormRecordPtr& record) = 0;
};

class ILayerFormEnqueueHandler : public virtual ILayerEventHandler {
public:
    virtual void OnEnqueueForm(const GUIFormRecordPtr& record) = 0;
};

class ILayerFormDequeueHandler : public virtual ILayerEventHandler {
public:
    virtual void OnDequeueForm(const GUIFormRecordPtr& record) = 0;
};

}  // namespace Corvel::Forms::Events
