/*
 * Shows bound source values in widgets: sprites, textures, input fields and labels. Init finds the
 * widget on the same object and binds _sourceProperty, and gives false if either fails;
 * OnUpdateReceiver then reads the property and writes the widget. The image receivers skip a value
 * already shown and fit the widget's size through the shared ScaleSize and ApplySize. The input
 * field also sends its text back through UpdateSource, and the label can fill a LinkPass with
 * static functions that do the work of OnUpdateReceiver. The translators at the end load sprite
 * and texture records for a database item.
 */
#include "widgets/binding/data_receiver_widget.h"

#include <algorithm>
#include <cmath>

#include "app/db/db_resources.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/lang/number_text.h"
#include "engine/math/rect.h"
#include "engine/reflect/property_info.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_input.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_sprite.h"
#include "engine/widgets/widget_texture.h"
#include "utility/values/string_utils.h"

namespace Corvel::Widgets::Binding {

using Delegates::PropertyDelegateUtils;
using Engine::Vector2;

float DateReceiverWidgetBasicSprite::GetSizeScale(float size, float min, float max) {
    // At least 1, so the divisions below cannot divide by zero for an empty image.
    const float s = std::max(size, 1.0f);
    // A `max` of 0 or less means no upper limit: it is raised so far that the test against it
    // below cannot succeed.
    if (max <= 0.0f) max = std::max(s, min);
    // Size 50 with min 100 gives 2; size 400 with max 100 gives 0.25. The minimum is tested first
    // and wins if the limits contradict each other.
    if (min > s) return min / s;
    if (s > max) return max / s;
    return 1.0f;
}

Vector2 DateReceiverWidgetBasicSprite::ScaleSize(const Vector2& size, const Vector2& minSize, const Vector2& maxSize) {
    const float fx = GetSizeScale(size.x, minSize.x, maxSize.x);
    const float fy = GetSizeScale(size.y, minSize.y, maxSize.y);
    const bool limitX = minSize.x > 0.0f || maxSize.x > 0.0f;
    const bool limitY = minSize.y > 0.0f || maxSize.y > 0.0f;
    float f = 1.0f;
    if (limitX && limitY) {
        // One factor serves both axes, which keeps the proportions. 200 x 100 with a maximum of
        // 100 x 100 has factors 0.5 and 1 and becomes 100 x 50.
        f = std::min(fx, fy);
    } else if (limitX) {
        // The unlimited axis has factor 1 and must not take part: 50 x 50 with only a minimum
        // width of 100 becomes 100 x 100, where the smaller factor would leave it at 50.
        f = fx;
    } else if (limitY) {
        f = fy;
    }
    return {size.x * f, size.y * f};
}

void DateReceiverWidgetBasicSprite::ApplySize(Engine::Widget& widget, const Vector2& size) {
    // Rounds to the nearest whole number; in the default rounding mode a half goes to the even
    // one, so 2.5 gives 2.
    widget.set_width(static_cast<int32_t>(std::nearbyint(size.x)));
    widget.set_height(static_cast<int32_t>(std::nearbyint(size.y)));
}

// --- Sprite record ---

bool DataReceiverGUISpriteInfo::Init() {
    _sprite = Engine::Ref<Engine::WidgetSprite>(GetComponent<Engine::WidgetSprite>());
    if (!_sprite) return false;
    return _sourceProperty.Initialize<Engine::Ref<GUISpriteInfo>>();
}

void DataReceiverGUISpriteInfo::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DataReceiverGUISpriteInfo::OnUpdateReceiver() {
    const auto value = PropertyDelegateUtils::Get<Engine::Ref<GUISpriteInfo>>(_sourceProperty);
    // Records are compared by identity, so a change inside the same record is not noticed.
    // _applied lets the first update through even when the source has no record, so that this case
    // is reported too.
    if (_applied && value.get() == _currentValue.get()) return;
    _applied = true;
    // Remembered before the checks below, so a bad value is logged once and not at every update.
    _currentValue = value;
    const GUISpriteInfo* info = value.get();
    if (info == nullptr) {
        Engine::Log::Warning("No GUISpriteInfo", Engine::Ref<Engine::Object>(this));
        return;
    }
    Engine::WidgetSprite* sprite = _sprite.get();
    if (sprite == nullptr) {
        Engine::Log::Error("No WidgetSprite", Engine::Ref<Engine::Object>(this));
        return;
    }
    sprite->set_atlas(info->atlas);
    const Engine::WidgetAtlas* atlas = info->atlas.get();
    // Stays null both without an atlas and for a name the atlas does not have.
    const Engine::WidgetSpriteData* data = atlas != nullptr ? atlas->GetSprite(info->spriteName) : nullptr;
    // A name the atlas lacks draws nothing and is warned about by the widget: the size stays.
    sprite->set_spriteName(data != nullptr ? data->name : info->spriteName);
    if (data == nullptr || _saveWidgetSize) return;
    Vector2 size(static_cast<float>(data->width), static_cast<float>(data->height));
    // The padding is added before scaling, so the size limits apply to the padded size: 60 wide
    // with 2 on each side counts as 64.
    if (_usePadding) {
        size.x += static_cast<float>(data->paddingLeft + data->paddingRight);
        size.y += static_cast<float>(data->paddingBottom + data->paddingTop);
    }
    ApplySize(*sprite, ScaleSize(size));
}

// --- Texture record ---

bool DataReceiverGUITextureInfo::Init() {
    _widget = Engine::Ref<Engine::WidgetTexture>(GetComponent<Engine::WidgetTexture>());
    if (!_widget) return false;
    return _sourceProperty.Initialize<Engine::Ref<GUITextureInfo>>();
}

void DataReceiverGUITextureInfo::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DataReceiverGUITextureInfo::Fail(const std::string& message) {
    Engine::Log::Error(message, Engine::Ref<Engine::Object>(this));
    // Clears the picture, so the previous record's texture does not stay on screen under the new
    // value.
    if (Engine::WidgetTexture* widget = _widget.get()) widget->set_mainTexture(nullptr);
}

void DataReceiverGUITextureInfo::OnUpdateReceiver() {
    const auto value = PropertyDelegateUtils::Get<Engine::Ref<GUITextureInfo>>(_sourceProperty);
    if (_applied && value.get() == _currentValue.get()) return;
    _applied = true;
    _currentValue = value;
    const GUITextureInfo* info = value.get();
    if (info == nullptr) return Fail("No GUITextureInfo");
    if (!info->atlas) return Fail("No atlas");
    const GUITextureData* entry = info->FindTextureData();
    if (entry == nullptr) return Fail("Unknown texture " + info->textureName);
    Engine::WidgetTexture* widget = _widget.get();
    if (widget == nullptr) return;
    // Copied: loading may change the atlas record.
    const GUITextureData data = *entry;
    widget->set_mainTexture(Engine::Resources::Load<Engine::Texture2D>(data.path));
    Vector2 size(static_cast<float>(data.width), static_cast<float>(data.height));
    // An entry without area has no rectangle to pad.
    if (_usePadding && data.width > 0 && data.height > 0) {
        const auto width = static_cast<float>(data.width);
        const auto height = static_cast<float>(data.height);
        const auto left = static_cast<float>(data.paddingLeft);
        const auto right = static_cast<float>(data.paddingRight);
        const auto top = static_cast<float>(data.paddingTop);
        const auto bottom = static_cast<float>(data.paddingBottom);
        // Widens the texture coordinates past 0 to 1 by the padding. Width 100 with 10 left and 20
        // right gives x = -0.1 and width 1.3; the widget's size grows to 130 below, so the picture
        // itself keeps its 100 before any scaling.
        widget->set_uvRect(Engine::Rect(-left / width, -bottom / height, (left + right) / width + 1.0f,
                                        (top + bottom) / height + 1.0f));
        // This scale acts on the transform, apart from the factor of ScaleSize: the size limits
        // bound the widget's width and height, not the scaled result.
        transform().set_localScale(Engine::Vector3(data.scale, data.scale, data.scale));
        size.x += left + right;
        size.y += bottom + top;
    }
    if (!_saveWidgetSize) ApplySize(*widget, ScaleSize(size));
}

// --- Texture ---

bool DataReceiverWidgetTexture::Init() {
    _widget = Engine::Ref<Engine::WidgetTexture>(GetComponent<Engine::WidgetTexture>());
    if (!_widget) return false;
    return _sourceProperty.Initialize<Engine::Ref<Engine::Texture>>();
}

void DataReceiverWidgetTexture::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DataReceiverWidgetTexture::OnUpdateReceiver() {
    const auto texture = PropertyDelegateUtils::Get<Engine::Ref<Engine::Texture>>(_sourceProperty);
    Engine::WidgetTexture* widget = _widget.get();
    // Compared with what the widget holds now, not with a remembered value, so a texture set by
    // other code is replaced at the next update.
    if (widget == nullptr || widget->mainTexture().get() == texture.get()) return;
    widget->set_mainTexture(texture);
    const Engine::Texture* live = texture.get();
    // A missing texture has cleared the widget above, but there is no size to take from it.
    if (_saveWidgetSize || live == nullptr) return;
    ApplySize(*widget, ScaleSize(Vector2(static_cast<float>(live->width()), static_cast<float>(live->height()))));
}

// --- Text input ---

bool DateReceiverWidgetInput::Init() {
    _input = Engine::Ref<Engine::WidgetInput>(GetComponent<Engine::WidgetInput>());
    if (!_input) return false;
    // The source must be readable, since both OnUpdateReceiver and UpdateSource read it.
    return PropertyDelegateUtils::SafeInitialize<std::string>(&_sourceProperty, true) && _sourceProperty.canRead();
}

void DateReceiverWidgetInput::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DateReceiverWidgetInput::OnUpdateReceiver() {
    const std::string text = PropertyDelegateUtils::Get<std::string>(_sourceProperty);
    Engine::WidgetInput* input = _input.get();
    if (input == nullptr) return;
    input->set_defaultText(text);
    input->set_value(text);
    if (Engine::WidgetLabel* label = input->label()) label->SetText(text, true);
}

void DateReceiverWidgetInput::Update() {
    Engine::WidgetInput* input = _input.get();
    if (input == nullptr) return;
    const bool selected = input->isSelected();
    // Acts only when the selection changes, so losing the focus submits once and not at every
    // Update.
    if (selected == _hasFocus) return;
    _hasFocus = selected;
    if (!selected) input->Submit();
}

void DateReceiverWidgetInput::UpdateSource() {
    Engine::WidgetInput* input = _input.get();
    if (input == nullptr) return;
    std::string value = input->value();
    // Unchanged text is not written back to the source.
    if (value == PropertyDelegateUtils::Get<std::string>(_sourceProperty)) return;
    if (clearWhitespaces) {
        value = Utils::StringUtils::ClearText(value);
        // The field gets the cleared text too, so that it and the source agree. With "red" in the
        // source and "red " typed, the test above sees a difference and the space is removed from
        // the field here.
        input->set_value(value);
    }
    PropertyDelegateUtils::Set<std::string>(_sourceProperty, value);
}

// --- Label ---

bool DateReceiverWidgetLabel::Init() {
    _label = Engine::Ref<Engine::WidgetLabel>(GetComponent<Engine::WidgetLabel>());
    if (!_label) return false;
    // The kind and the type given to Initialize must match, since OnUpdateReceiver and
    // BindLinkPass choose the type they read by the kind. Boxed covers the other value types and a
    // failed lookup.
    _sourceKind = SourceKind::Boxed;
    const Engine::Reflect::PropertyInfo* property = nullptr;
    Engine::Any target;
    // Found silently here: a failure is logged by the boxed binding below.
    if (_sourceProperty.TryGetMemberInfo(property, target, false)) {
        if (property->ValueIdentity() == Engine::TypeOf<std::string>()) {
            _sourceKind = SourceKind::Text;
            return _sourceProperty.Initialize<std::string>();
        }
        if (property->ValueIdentity() == Engine::TypeOf<int32_t>()) {
            _sourceKind = SourceKind::Int32;
            return _sourceProperty.Initialize<int32_t>();
        }
    }
    return _sourceProperty.Initialize<Engine::Any>();
}

void DateReceiverWidgetLabel::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DateReceiverWidgetLabel::ShowText(const std::string& text) const {
    // Through the markup setter: the label's own switch decides whether tags are read.
    if (Engine::WidgetLabel* label = _label.get()) label->set_text(text);
}

void DateReceiverWidgetLabel::ShowBoxed(const Engine::Any& value) const {
    Engine::WidgetLabel* label = _label.get();
    if (label == nullptr) return;
    label->set_text(value.IsNull() ? std::string() : value.ToString());
}

void DateReceiverWidgetLabel::OnUpdateReceiver() {
    switch (_sourceKind) {
        case SourceKind::Text: {
            // A text the source holds is compared in place: the label copies it only when it
            // changed. set_text copies before it tells anyone, so the borrowed text is not
            // read after a callback could change it.
            if (const std::string* held = _sourceProperty.TryBorrowValue<std::string>()) {
                ShowText(*held);
                return;
            }
            // Reached when the source cannot lend its text; this reads a copy.
            ShowText(PropertyDelegateUtils::Get<std::string>(_sourceProperty));
            return;
        }
        case SourceKind::Int32:
            ShowText(Engine::Number::ToString(PropertyDelegateUtils::Get<int32_t>(_sourceProperty)));
            return;
        case SourceKind::Boxed:
            break;
    }
    ShowBoxed(PropertyDelegateUtils::Get<Engine::Any>(_sourceProperty));
}

// Prepares `pass` so that the label can be updated by a static function chosen once by the source
// kind. False means no direct read is possible, and the copy functions are then left unset. Both
// variants do the same work; the template flag only tells ReadDirect whether to check the read.
bool DateReceiverWidgetLabel::BindLinkPass(Corvel::Binding::LinkPass& pass) {
    bool sameType = false;
    switch (_sourceKind) {
        case SourceKind::Text:
            if (!_sourceProperty.TryGetDirectRead<std::string>(pass.read, sameType) || !sameType) return false;
            pass.copy = &ApplyTextRecord<true>;
            pass.copyUnchecked = &ApplyTextRecord<false>;
            break;
        case SourceKind::Int32:
            if (!_sourceProperty.TryGetDirectRead<int32_t>(pass.read, sameType) || !sameType) return false;
            pass.copy = &ApplyNumberRecord<true>;
            pass.copyUnchecked = &ApplyNumberRecord<false>;
            break;
        case SourceKind::Boxed:
            // Unlike text and numbers, a boxed read accepts a source of another type: sameType
            // then picks the converting variant.
            if (!_sourceProperty.TryGetDirectRead<Engine::Any>(pass.read, sameType)) return false;
            pass.copy = sameType ? &ApplyBoxedRecord<true, true> : &ApplyBoxedRecord<false, true>;
            pass.copyUnchecked = sameType ? &ApplyBoxedRecord<true, false> : &ApplyBoxedRecord<false, false>;
            break;
    }
    pass.readHold = _sourceProperty.bindingHold();
    return true;
}

// CheckRead matters only for the copy at the end, as the borrowed text comes from the delegate and
// not from pass.read. The cast is unchecked: the receiver must be the label that filled the pass.
template <bool CheckRead>
void DateReceiverWidgetLabel::ApplyTextRecord(const Corvel::Binding::LinkPass& pass,
                                              Corvel::Binding::DataReceiver& receiver) {
    const auto& self = static_cast<const DateReceiverWidgetLabel&>(receiver);
    // As OnUpdateReceiver: a held text compared in place (the delegate lends it, after its
    // own check of the target), else a copy.
    if (const std::string* held = self._sourceProperty.TryBorrowValue<std::string>()) {
        self.ShowText(*held);
        return;
    }
    self.ShowText(Delegates::PropertyDelegateBase::ReadDirect<std::string, CheckRead>(pass.read));
}

template <bool CheckRead>
void DateReceiverWidgetLabel::ApplyNumberRecord(const Corvel::Binding::LinkPass& pass,
                                                Corvel::Binding::DataReceiver& receiver) {
    const int32_t number = Delegates::PropertyDelegateBase::ReadDirect<int32_t, CheckRead>(pass.read);
    static_cast<const DateReceiverWidgetLabel&>(receiver).ShowText(Engine::Number::ToString(number));
}

template <bool SameType, bool CheckRead>
void DateReceiverWidgetLabel::ApplyBoxedRecord(const Corvel::Binding::LinkPass& pass,
                                               Corvel::Binding::DataReceiver& receiver) {
    using Delegates::PropertyDelegateBase;
    // The lambda lets one constant be set from either read; the branch is chosen at compile time.
    const Engine::Any value = [&pass] {
        if constexpr (SameType) {
            return PropertyDelegateBase::ReadDirect<Engine::Any, CheckRead>(pass.read);
        } else {
            return PropertyDelegateBase::ReadDirectConverted<Engine::Any, CheckRead>(pass.read);
        }
    }();
    static_cast<const DateReceiverWidgetLabel&>(receiver).ShowBoxed(value);
}

// --- Translators ---

Engine::Ref<GUISpriteInfo> DataTranslatorDBItemGUISprteInfo::spriteInfo() const {
    // Without an item the result is empty, which DataReceiverGUISpriteInfo answers with a warning,
    // leaving its sprite as it is.
    if (!_item) return {};
    return DB::DBUtils::Load<GUISpriteInfo>(_item.get(), _key);
}

Engine::Ref<GUITextureInfo> DataTranslatorDBItemGUITextureInfo::textureInfo() const {
    if (!_item) return {};
    // The result is not kept here: each call goes through Load again with the current item and
    // key.
    return DB::DBUtils::Load<GUITextureInfo>(_item.get(), _key);
}

}  // namespace Corvel::Widgets::Binding
