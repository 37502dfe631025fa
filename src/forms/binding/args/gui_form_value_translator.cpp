#include "forms/binding/args/gui_form_value_translator.h"

#include <string>

#include "engine/core/log.h"
#include "engine/lang/format.h"

namespace Corvel::Forms::Binding::Args {

bool GUIFormColorTranslator::Convert(const Engine::Any& found, Engine::Color& result) {
    if (found.TryGet(result)) return true;
    // Once per translator: a wrong value in data would otherwise log at every read.
    if (!_warned) {
        _warned = true;
        Engine::Log::Warning(
            Engine::Format("Value \"{0}\" is not a color ({1})", key,
                           found.Type() != nullptr ? std::string(found.Type()->name) : std::string("null")),
            Engine::Ref<Engine::Object>(this));
    }
    return false;
}

}  // namespace Corvel::Forms::Binding::Args
