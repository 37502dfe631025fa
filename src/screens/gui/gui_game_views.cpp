/*
 * Backs three views: one rotates advice texts, one records acceptance of the terms of use, and one
 * opens the support link. In the advice view, showing it restarts a routine that draws numbers
 * from a shuffled list, turns each into a localisation key and marks the source as changed. The
 * list and the key are members shared between the show handler and the routine, so the old routine
 * must be stopped before they are reused. The other two views hold no state and act only when
 * their method is called.
 */
#include "screens/gui/gui_game_views.h"

#include <utility>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/current_platform_helper.h"
#include "app/db/db_text_utils.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// Only the key is kept; the text is looked up again at each read.
std::string GUIViewAdvices::currentAdvice() const { return DB::DBTextUtils::Localize(_currentAdviceKey); }

// Each show starts over with an empty key and a new round. The old routine is stopped first, since
// two running at once would take numbers from the same `_order` and overwrite each other's key.
void GUIViewAdvices::OnShow() {
    _currentAdviceKey.clear();
    if (_routine) StopRoutine(_routine);
    _routine = {};
    _order.clear();
    // The view's own show notice, so that its receivers see it on screen.
    GUIViewDataSource::OnShow();
    // This also guards the routine: with a count of 0 the refill would add nothing, and `back()`
    // would be called on an empty list.
    if (_count <= 0) {
        Engine::Log::Error("No advices");
        return;
    }
    _routine = StartRoutine(C_Advices());
    MarkAsChanged();
}

// Numbers start at 0, so a format of "tip_{0}" with a count of 3 gives tip_0 to tip_2. A bad
// format yields an empty key and is logged once for this view, not at each new advice.
std::string GUIViewAdvices::KeyOf(int32_t number) {
    try {
        return Engine::Format(_keyFormat, number);
    } catch (const Engine::FormatException&) {
        if (!_warnedFormat) {
            _warnedFormat = true;
            Engine::Log::Warning(Engine::Format("Bad advice key format \"{0}\"", _keyFormat));
        }
        return {};
    }
}

// Has no end of its own and runs until it is stopped, as `OnShow` does before starting another.
Engine::Routine GUIViewAdvices::C_Advices() {
    // Kept by value: the fields may change while the routine waits.
    const int32_t count = _count;
    const float delay = _delay;
    for (;;) {
        if (_order.empty()) {
            // A fresh round in random order (Fisher–Yates on the engine's random source),
            // taken from the back.
            for (int32_t i = 0; i < count; ++i) _order.push_back(i);
            // Each slot may also swap with itself, which an even shuffle needs. With a count of 3,
            // slot 2 draws from 0 to 2 and slot 1 from 0 to 1. The last number of one round can
            // still come first in the next.
            for (int32_t i = count - 1; i > 0; --i) std::swap(_order[i], _order[Engine::Random::Range(0, i + 1)]);
        }
        const int32_t number = _order.back();
        _order.pop_back();
        _currentAdviceKey = KeyOf(number);
        MarkAsChanged();
        const float end = Engine::Time::realtimeSinceStartup() + delay;
        while (Engine::Time::realtimeSinceStartup() < end) co_yield nullptr;
    }
}

void GUIViewTermsOfUse::AcceptTerms() {
    App* app = App::instance();
    SettingInfo* setting = app != nullptr ? app->termsOfUseInfo.get() : nullptr;
    if (setting == nullptr) return;
    // Must come before the save below, which would otherwise write the old value.
    setting->set_boolean(true);
    // Saved at once: a run that ends without the quit's save must not ask again.
    Private::Registry::SaveAll();
}

void GUIViewContactWithUs::ContactWithUs() {
    const auto* helper = AppModules::GetInstance<CurrentPlatformHelper>();
    if (helper == nullptr) return;
    Engine::Application::OpenURL(helper->supportLink());
}

// The key is not stored because it is running state that `OnShow` clears; the format, count and
// delay are stored settings.
void GUIViewAdvices::DescribeType(Reflect::Module& module) {
    using T = GUIViewAdvices;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewAdvices")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("_keyFormat", &T::_keyFormat, Reflect::Private | Reflect::Stored)
        .Field("_count", &T::_count, Reflect::Private | Reflect::Stored)
        .Field("_delay", &T::_delay, Reflect::Private | Reflect::Stored)
        .Field("_currentAdviceKey", &T::_currentAdviceKey, Reflect::Private | Reflect::DoNotStore)
        .Property("currentAdvice", &T::currentAdvice);
}

void GUIViewTermsOfUse::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIViewTermsOfUse>(module, "Corvel.Brolt.GUIViewTermsOfUse")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Method("AcceptTerms", &GUIViewTermsOfUse::AcceptTerms);
}

void GUIViewContactWithUs::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIViewContactWithUs>(module, "Corvel.Brolt.GUIViewContactWithUs")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Method("ContactWithUs", &GUIViewContactWithUs::ContactWithUs);
}

}  // namespace Corvel::Brolt
