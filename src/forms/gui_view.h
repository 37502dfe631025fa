#pragma once

#include <cstdint>
#include <string>

#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "forms/gui_form_arg_array.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms {

class IGUIForm;

// A part of a form that receives the form's show and hide calls.
class IGUIView {
public:
    virtual ~IGUIView() = default;
    virtual const std::string& name() const = 0;
    virtual int32_t priority() const = 0;
    virtual Engine::Ref<IGUIForm> parent() const = 0;
    virtual void set_parent(const Engine::Ref<IGUIForm>& value) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// A view that reads the form's arguments.
class IGUIViewParamsHandler : public virtual IGUIView {
public:
    virtual void OnParams(const GUIFormArgArrayPtr& argArray) = 0;
};

// A view whose state a stack layer keeps while its form is covered.
class IGUIViewSavable : public virtual IGUIView {
public:
    virtual void OnLoadData(const Json::HashPtr& data) = 0;
    virtual void OnSaveData(const Json::HashPtr& data) = 0;
};

// The base of the game's views. Shows and hides alternate: a second show (or hide) in a
// row is refused with an error and calls no hook.
class GUIView : public Engine::Behaviour, public virtual IGUIView {
public:
    int32_t priority_ = 0;
    Engine::Ref<IGUIForm> parent_;
    bool showed_ = false;
    bool hided_ = false;

    const std::string& name() const override { return Engine::Behaviour::name(); }
    int32_t priority() const override { return priority_; }
    Engine::Ref<IGUIForm> parent() const override { return parent_; }
    void set_parent(const Engine::Ref<IGUIForm>& value) override { parent_ = value; }
    void Show() override;
    void Hide() override;
    void Refresh() { OnRefresh(); }
    bool showed() const { return showed_; }
    bool hided() const { return hided_; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnRefresh() {}

private:
    void LogRepeated(const char* what) const;
};

}  // namespace Corvel::Forms
