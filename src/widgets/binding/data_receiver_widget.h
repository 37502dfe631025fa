#pragma once

#include <cstdint>
#include <string>

#include "app/db/binding/data_translator_db_item_value.h"
#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "forms/components/gui_texture_info.h"
#include "widgets/binding/gui_sprite_info.h"

namespace Engine {
class Texture;
class Widget;
class WidgetInput;
class WidgetLabel;
class WidgetSprite;
class WidgetTexture;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets::Binding {

// The common base of the receivers that write into widgets.
class DataReceiverWidget : public Corvel::Binding::DataReceiver {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    DataReceiverWidget() = default;
};

// A receiver that sizes its widget from a picture, within limits.
class DateReceiverWidgetBasicSprite : public DataReceiverWidget {
public:
    // Set from scene data: a component of 0 or less is no limit on that side.
    Engine::Vector2 _minSize;
    Engine::Vector2 _maxSize;

    Engine::Vector2 ScaleSize(const Engine::Vector2& size) const { return ScaleSize(size, _minSize, _maxSize); }
    // Keeps the aspect ratio: the smaller factor of the limited axes.
    static Engine::Vector2 ScaleSize(const Engine::Vector2& size, const Engine::Vector2& minSize,
                                     const Engine::Vector2& maxSize);
    static float GetSizeScale(float size, float min, float max);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    DateReceiverWidgetBasicSprite() = default;
    // Width and height from a scaled size, rounded half to even.
    static void ApplySize(Engine::Widget& widget, const Engine::Vector2& size);
};

class DataReceiverGUISpriteInfo : public DateReceiverWidgetBasicSprite {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    bool _saveWidgetSize = false;
    bool _usePadding = false;

    Engine::Ref<Engine::WidgetSprite> _sprite;
    Engine::Ref<GUISpriteInfo> _currentValue;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;

private:
    bool _applied = false;
};

class DataReceiverGUITextureInfo : public DateReceiverWidgetBasicSprite {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    bool _saveWidgetSize = false;
    bool _usePadding = false;

    Engine::Ref<Engine::WidgetTexture> _widget;
    Engine::Ref<GUITextureInfo> _currentValue;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;

private:
    void Fail(const std::string& message);
    bool _applied = false;
};

class DataReceiverWidgetTexture : public DateReceiverWidgetBasicSprite {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    bool _saveWidgetSize = false;

    Engine::Ref<Engine::WidgetTexture> _widget;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

// Shows a bound text in a text input and writes what was typed back on UpdateSource. The
// input's label always shows the text as written.
class DateReceiverWidgetInput : public DataReceiverWidget {
public:
    // Set from scene data.
    bool clearWhitespaces = false;
    Delegates::PropertyDelegate _sourceProperty;

    Engine::Ref<Engine::WidgetInput> _input;
    bool _hasFocus = false;

    void UpdateSource();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
    void Update() override;
};

// Shows a bound value's text form. Markup in it is read only when the label's own markup
// switch is on, which labels showing what players wrote keep off.
//
// A pass runs it from its record in the source's list, which keeps the value's bound read
// and checks the source itself; that read is the binding made when the receiver last
// initialized (a property reference assigned anew takes effect with ForceInit).
class DateReceiverWidgetLabel final : public DataReceiverWidget {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;

    Engine::Ref<Engine::WidgetLabel> _label;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
    bool BindLinkPass(Corvel::Binding::LinkPass& pass) override;

private:
    // The record's updates, one for each way of reading the source, through the record's
    // copy of the binding. `CheckRead`: whether the read's target is checked here (else the
    // pass's check of the source did).
    template <bool CheckRead>
    static void ApplyTextRecord(const Corvel::Binding::LinkPass& pass, Corvel::Binding::DataReceiver& receiver);
    template <bool CheckRead>
    static void ApplyNumberRecord(const Corvel::Binding::LinkPass& pass, Corvel::Binding::DataReceiver& receiver);
    template <bool SameType, bool CheckRead>
    static void ApplyBoxedRecord(const Corvel::Binding::LinkPass& pass, Corvel::Binding::DataReceiver& receiver);
    void ShowText(const std::string& text) const;
    void ShowBoxed(const Engine::Any& value) const;

    // How the source is read, chosen when binding: a text or 32-bit integer property is read
    // through its own type (its text form is the boxed value's), any other as a boxed value.
    // Boxing a text longer than the box's inline storage allocates on every change.
    enum class SourceKind : uint8_t { Boxed, Text, Int32 };
    SourceKind _sourceKind = SourceKind::Boxed;
};

// The bound item's sprite record under a key.
class DataTranslatorDBItemGUISprteInfo : public DB::Binding::DataTranslatorDBItemValue {
public:
    // Set from scene data.
    std::string _key = "Sprite";

    Engine::Ref<GUISpriteInfo> spriteInfo() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The bound item's texture record under a key.
class DataTranslatorDBItemGUITextureInfo : public DB::Binding::DataTranslatorDBItemValue {
public:
    // Set from scene data.
    std::string _key = "Icon";

    Engine::Ref<GUITextureInfo> textureInfo() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Widgets::Binding
