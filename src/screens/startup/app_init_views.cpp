/*
 * Drives the start-up screen: the loading progress as a number, the texts that change with it, and
 * a field of drifting clouds. The number and the texts both come from
 * AppEnterPoint::initProgress(); one view polls it in Update, the other in a routine started by
 * OnShow. PrepareText must have filled `languageTextArrays`, or scene data supplied it, before a
 * text can be chosen on show. The clouds are independent of progress: Start builds them and Update
 * moves them.
 */
#include "screens/startup/app_init_views.h"

#include <algorithm>
#include <string_view>

#include "app/app_enter_point.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/db/language_info.h"
#include "app/game/object_ref.h"
#include "app/settings/setting_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_texture.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

float GUIViewAppInit::initProgress() const { return AppEnterPoint::initProgress(); }

// Rounds to the nearest percent, so a progress of 0.996 already reads 100.
int32_t GUIViewAppInit::initPercent() const { return Engine::Mathf::RoundToInt(initProgress() * 100.0f); }

// Nothing is recorded while hidden, so progress made meanwhile is noticed on the first update
// after showing. The exact float comparison is enough, because the value is compared only with its
// own earlier copy.
void GUIViewAppInit::Update() {
    if (!showed()) return;
    const float progress = initProgress();
    if (progress == _toldProgress) return;
    _toldProgress = progress;
    MarkAsChanged();
}

// The result points into `languageTextArrays` and is valid only until that list changes, as it
// does in PrepareText.
const GUIViewAppInitText::LanguageText* GUIViewAppInitText::FindEntry(std::string_view languageName) const {
    for (const LanguageText& entry : languageTextArrays) {
        if (Engine::SystemLanguageName(entry.language) == languageName) return &entry;
    }
    return nullptr;
}

// Tries the stored setting, then the device's language, then the default, and moves on whenever a
// language has no entry. With entries for English and German only, a stored "French" on a German
// device gives the German entry. Null means that even the default has none.
const GUIViewAppInitText::LanguageText* GUIViewAppInitText::ChooseEntry() const {
    if (localizationSetting && localizationSetting->writed()) {
        if (const LanguageText* stored = FindEntry(localizationSetting->text())) return stored;
    }
    if (const LanguageText* system = FindEntry(Engine::SystemLanguageName(Engine::Device::systemLanguage())))
        return system;
    return FindEntry(Engine::SystemLanguageName(defaultLanguage));
}

void GUIViewAppInitText::OnShow() {
    _currentText.clear();
    // Ends the routine of an earlier show, or two loops would write `_currentText`.
    if (_routine) StopRoutine(_routine);
    _routine = {};
    const LanguageText* entry = ChooseEntry();
    if (entry != nullptr) {
        // A copy, because the routine indexes this list over many frames while the entry belongs
        // to `languageTextArrays`.
        _textList = entry->textArray;
    } else {
        _textList.clear();
        Engine::Log::Warning(Engine::Format("No start-up texts for {0}", Engine::SystemLanguageName(defaultLanguage)));
    }
    if (!_textList.empty()) _routine = StartRoutine(C_Texts());
    MarkAsChanged();
}

// Texts only move forward: `usedIndex` holds the last index shown, and an equal or lower one is
// passed over. Starting at -1 lets index 0 through.
Engine::Routine GUIViewAppInitText::C_Texts() {
    int32_t usedIndex = -1;
    while (showed()) {
        const float progress = std::clamp(AppEnterPoint::initProgress(), 0.0f, 1.0f);
        const int32_t last = static_cast<int32_t>(_textList.size()) - 1;
        // With five texts `last` is 4: progress 0.5 gives index 2, and 0.9 gives 3.6, rounded to
        // 4, so the final text appears before loading ends. For an empty list std::max keeps the
        // upper bound at 0, since std::clamp requires it not to be below the lower one.
        const int32_t currentTextIndex =
            std::clamp(Engine::Mathf::RoundToInt(progress * static_cast<float>(last)), 0, std::max(last, 0));
        if (last < 0 || usedIndex >= currentTextIndex) {
            // Without this yield the loop would spin forever inside one turn.
            co_yield nullptr;
            continue;
        }
        usedIndex = currentTextIndex;
        _currentText = _textList[static_cast<size_t>(currentTextIndex)];
        // A receiver may hide or destroy the view: the loop reads only the view's own state
        // and the engine stops the routine with its component.
        MarkAsChanged();
        co_yield nullptr;
    }
}

void GUIViewAppInitText::PrepareText() {
    languageTextArrays.clear();
    for (const Engine::Ref<DB::LanguageInfo>& item : DB::DBList::GetItems<DB::LanguageInfo>()) {
        if (!item) continue;
        std::optional<Engine::SystemLanguage> language;
        // Finds the enum value by its name. The loop relies on Unknown being the highest value and
        // on the values running from 0 without gaps.
        for (int32_t value = 0; value <= static_cast<int32_t>(Engine::SystemLanguage::Unknown); ++value) {
            const auto candidate = static_cast<Engine::SystemLanguage>(value);
            if (Engine::SystemLanguageName(candidate) == item->name()) {
                language = candidate;
                break;
            }
        }
        if (!language) {
            Engine::Log::Warning("No system language named " + item->name());
            continue;
        }
        LanguageText entry;
        entry.language = *language;
        // A language without texts still gets an entry, with an empty array. ChooseEntry accepts
        // such an entry, and OnShow then starts no routine.
        if (const Engine::Ref<AppCustomText> texts = DB::DBUtils::Load<AppCustomText>(item.get(), AppCustomText::Key))
            entry.textArray = texts->appInit;
        languageTextArrays.push_back(std::move(entry));
    }
}

void GUIViewCloudsEffect::Start() {
    // Removes the clouds of an earlier run, so that starting again replaces them.
    for (const Engine::Ref<Engine::SceneNode>& cloud : _clouds) {
        if (cloud) Engine::Object::Destroy(Engine::Ref<Engine::Object>(cloud));
    }
    _clouds.clear();
    if (_textures.empty()) {
        if (!_warnedNoTextures) {
            _warnedNoTextures = true;
            Engine::Log::Warning("No cloud textures");
        }
        return;
    }
    const float halfWidth = static_cast<float>(_screenWidth) / 2.0f;
    const float halfHeight = static_cast<float>(_screenHeight) / 2.0f;
    for (int32_t i = 0; i < _count; ++i) {
        Engine::SceneNode& cloud = Engine::SceneNode::Create("Cloud_ " + std::to_string(i));
        cloud.transform().SetParent(&transform(), false);
        cloud.set_layer(sceneNode().layer());
        _clouds.emplace_back(&cloud);
        auto& widget = cloud.AddComponent<Engine::WidgetTexture>();
        // The upper bound has to be exclusive, as size() is not a valid index.
        const int32_t pick = Engine::Random::Range(0, static_cast<int32_t>(_textures.size()));
        widget.set_mainTexture(_textures[static_cast<size_t>(pick)]);
        // Equal or reversed limits give the fixed `_minSize`, so Range is not asked for an empty
        // span.
        const int32_t height = _minSize >= _maxSize ? _minSize : Engine::Random::Range(_minSize, _maxSize);
        widget.set_height(height);
        widget.set_width(Engine::Mathf::RoundToInt(_aspect * static_cast<float>(height)));
        const float x = Engine::Random::Range(-halfWidth, halfWidth);
        const float y = Engine::Random::Range(-halfHeight, halfHeight);
        cloud.transform().set_localPosition(Engine::Vector3(x, y, 0.0f));
    }
}

void GUIViewCloudsEffect::Update() { Move(Engine::Time::deltaTime()); }

void GUIViewCloudsEffect::Move(float seconds) {
    const float halfWidth = static_cast<float>(_screenWidth) / 2.0f;
    const float halfHeight = static_cast<float>(_screenHeight) / 2.0f;
    for (const Engine::Ref<Engine::SceneNode>& cloud : _clouds) {
        if (!cloud) continue;
        Engine::Transform& place = cloud->transform();
        Engine::Vector3 position = place.localPosition();
        position.x += _speed.x * seconds;
        position.y += _speed.y * seconds;
        position.z = 0.0f;
        // A cloud past the right or top edge re-enters exactly at the opposite one, and the
        // overshoot is dropped. With a screen width of 1000, x = 503 becomes -500. Each axis wraps
        // by itself.
        if (position.x > halfWidth) position.x = -halfWidth;
        if (position.y > halfHeight) position.y = -halfHeight;
        place.set_localPosition(position);
    }
}

void GUIViewAppInit::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIViewAppInit>(module, "Corvel.Brolt.GUIViewAppInit")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("initProgress", &GUIViewAppInit::initProgress)
        .Property("initPercent", &GUIViewAppInit::initPercent);
}

void GUIViewAppInitText::LanguageText::DescribeType(Reflect::Module& module) {
    module.Struct<LanguageText>("Corvel.Brolt.GUIViewAppInitText+LanguageText")
        .Field("language", &LanguageText::language)
        .Field("textArray", &LanguageText::textArray);
}

void GUIViewAppInitText::DescribeType(Reflect::Module& module) {
    using T = GUIViewAppInitText;
    // `_textList` is not stored because OnShow refills it from the chosen entry.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewAppInitText")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("localizationSetting", &T::localizationSetting)
        .Field("defaultLanguage", &T::defaultLanguage)
        .Field("languageTextArrays", &T::languageTextArrays)
        .Field("_textList", &T::_textList, Reflect::Private | Reflect::DoNotStore)
        .Property("currentText", &T::currentText)
        .Method("PrepareText", &T::PrepareText);
}

void GUIViewCloudsEffect::DescribeType(Reflect::Module& module) {
    using T = GUIViewCloudsEffect;
    // The private setup fields are marked Stored explicitly, while `_clouds` is left out because
    // Start rebuilds it.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewCloudsEffect")
        .Base<Engine::Behaviour>()
        .Field("_textures", &T::_textures, Reflect::Private | Reflect::Stored)
        .Field("_screenWidth", &T::_screenWidth, Reflect::Private | Reflect::Stored)
        .Field("_screenHeight", &T::_screenHeight, Reflect::Private | Reflect::Stored)
        .Field("_count", &T::_count, Reflect::Private | Reflect::Stored)
        .Field("_aspect", &T::_aspect, Reflect::Private | Reflect::Stored)
        .Field("_minSize", &T::_minSize, Reflect::Private | Reflect::Stored)
        .Field("_maxSize", &T::_maxSize, Reflect::Private | Reflect::Stored)
        .Field("_speed", &T::_speed, Reflect::Private | Reflect::Stored)
        .Field("_clouds", &T::_clouds, Reflect::Private | Reflect::DoNotStore);
}

}  // namespace Corvel::Brolt
