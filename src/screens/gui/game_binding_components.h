#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/extended/text/custom_localization_module.h"
#include "binding/data_receiver.h"
#include "binding/data_source.h"
#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "forms/binding/item_models.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GUIDiscreteProgressBar;
class GUIEffectPlayer;

// Hands the bound current and target counts to the discrete progress bar on its node.
class DataReceiverGUIProgressBar : public Binding::DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _currentValueProperty;
    Delegates::PropertyDelegate _targetValueProperty;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;

private:
    Engine::Ref<GUIDiscreteProgressBar> _bar;
};

// Tells its receivers when it is enabled and disabled, so that what reads the node's
// active state redraws.
class DataSourceSceneNodeIsActive : public Binding::DataSource {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override { MarkAsChanged(); }
    void OnDisable() override { MarkAsChanged(); }
};

// Whether the node's scale reaches `minScale` on every axis; read every frame, told only
// when it flips.
class DataSourceActiveScale : public Binding::DataSource {
public:
    // Set from scene data.
    bool useLossyScale = false;
    Engine::Vector3 minScale;

    bool isActiveScale() const { return _isActiveScale; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { _isActiveScale = Measure(); }
    void Update() override;

private:
    bool Measure() const;
    bool _isActiveScale = false;
};

// The value compared with the compare value: `less` when the compare value is less,
// `greater` otherwise, `equal` when both are equal. Numbers compare by value across their
// kinds, texts ordinally; anything else (or an absent value) counts as equal, with a warning.
class DataTranslatorCompareValues : public Binding::DataTranslator {
public:
    // Set from scene data.
    Delegates::PropertyDelegate property;
    Delegates::PropertyDelegate compareProperty;

    bool less() const { return _compare > 0; }
    bool greater() const { return _compare <= 0; }
    bool equal() const { return _compare == 0; }

    // -1, 0 or 1; false when the two cannot be compared.
    static bool TryCompare(const Engine::Any& value, const Engine::Any& other, int32_t& result);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    int32_t _compare = 0;
    bool _warned = false;
};

// floor(progress × 100).
class DataTranslatorFormatProgressPercent : public Binding::DataTranslator {
public:
    Delegates::PropertyDelegate _progressProperty;

    int32_t value() const { return _value; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _progressProperty.Initialize<float>(); }
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    int32_t _value = 0;
};

// Where the value lies between from and to, clamped to 0..1; 0 when from = to.
class DataTranslatorInverseLerpInt : public Binding::DataTranslator {
public:
    Delegates::PropertyDelegate _fromProperty;
    Delegates::PropertyDelegate _toProperty;
    Delegates::PropertyDelegate _valueProperty;

    float inverseLerpValue() const { return _value; }

    static float Compute(int32_t from, int32_t to, int32_t value);
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    float _value = 0.0f;
};

// Whether every bound value is the first one (two absent values are the same).
class DataTranslatorIsSameObjects : public Binding::DataTranslator {
public:
    std::vector<Delegates::PropertyDelegate> properties;

    bool same() const { return _same; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    bool _same = true;
};

// Whether the bound value is absent.
class DataTranslatorPropertyValueIsNull : public Binding::DataTranslator {
public:
    Delegates::PropertyDelegate property;

    bool isNull() const { return _isNull; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return property.Initialize<Engine::Any>(); }
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    bool _isNull = true;
};

// from + (to − from) × clamp(progress, 0, 1), with `progress` written from outside (an
// effect or animation); a write tells the receivers only when the value shown changes.
class DataTranslatorSmoothLerpFloat : public Binding::DataTranslator {
public:
    Delegates::PropertyDelegate _fromProperty;
    Delegates::PropertyDelegate _toProperty;

    float current() const { return _current; }
    float progress() const { return _progress; }
    void set_progress(float value);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _fromProperty.Initialize<float>() && _toProperty.Initialize<float>(); }
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    float Compute() const;
    float _from = 0.0f;
    float _to = 0.0f;
    float _progress = 0.0f;
    float _current = 0.0f;
};

// The integer count-up: the single-precision interpolation truncated toward zero.
class DataTranslatorSmoothLerpInt : public Binding::DataTranslator {
public:
    Delegates::PropertyDelegate _fromProperty;
    Delegates::PropertyDelegate _toProperty;

    int32_t current() const { return _current; }
    float progress() const { return _progress; }
    void set_progress(float value);

    static int32_t Compute(int32_t from, int32_t to, float progress);
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _fromProperty.Initialize<int32_t>() && _toProperty.Initialize<int32_t>(); }
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    int32_t _from = 0;
    int32_t _to = 0;
    float _progress = 0.0f;
    int32_t _current = 0;
};

// A number as text for two-way binding with a text input: text that reads as a 32-bit
// integer is stored and written to the source; other text is ignored.
class DataTranslatorStringToInt : public Binding::DataTranslator {
public:
    Delegates::PropertyDelegate _sourceProperty;

    std::string text() const;
    void set_text(const std::string& value);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    int32_t _value = 0;
};

// The bound seconds as the time text of a time module; follows a language change.
class DataTranslatorTimerText : public Binding::DataTranslator {
public:
    Delegates::PropertyDelegate _sourceProperty;
    Engine::Ref<Extended::Text::CustomLocalizationModuleInfo> _localizationInfo;

    const std::string& text() const { return _text; }

    // The module's text; empty for a value that is not finite. Beyond the time span's
    // range the value is clamped to it.
    static void Format(Extended::Text::CustomLocalizationTime& module, float seconds, std::string& out);
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;
    void HandleEnabled() override;
    void HandleDisabled() override;
    void HandleDestroyed() override;

private:
    Extended::Text::CustomLocalizationTime* Module();
    void OnTextChanged();

    std::string _text;
    std::string _scratch;
    Engine::Ref<Extended::Text::CustomLocalizationModule> _module;
    // `_module` as a time module, for the object `_module` held when it was cast: a read
    // per change then costs no cast.
    const Extended::Text::CustomLocalizationModule* _moduleCastFrom = nullptr;
    Extended::Text::CustomLocalizationTime* _moduleTime = nullptr;
    Engine::Action<> _textHandler;
};

// The colour of the first state whose flag differs from its `inverse`; none: the default.
class DataTranslatorColorTableObsolete : public Binding::DataTranslator {
public:
    struct ColorState {
        bool inverse = false;
        Delegates::PropertyDelegate property;
        Engine::Color color = Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);

        static void DescribeType(Engine::Reflect::Module& module);
    };

    std::vector<ColorState> _states;
    Engine::Color _defaultColor = Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);

    Engine::Color color() const { return _color; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    Engine::Color _color = Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    bool _first = true;
};

// Plays the node's effect forward for true and backward for false (`_inverse` flips it).
class GUIEffectBoolPropertyHandler : public Binding::DataReceiver {
public:
    Delegates::PropertyDelegate _property;
    bool _inverse = false;

    // Back to the effect's start.
    void Clear();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;

private:
    Engine::Ref<GUIEffectPlayer> _player;
};

// A data item model that also offers the item's name.
class ExtraDBItemModel : public Forms::Binding::DBItemModel {
public:
    std::string itemName() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
