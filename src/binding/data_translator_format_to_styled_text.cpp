/*
 * Turns one bound value into rich text. Init wraps the base format in the configured tags and
 * stores the result; PrepareData reads the value, escapes its text, puts it into the stored
 * format, applies the case mode and reports a change when the final text differs. Tag settings
 * altered after Init therefore have no effect until it runs again, whereas the case mode is read
 * on each pass.
 */
#include "binding/data_translator_format_to_styled_text.h"

#include <utility>

#include "binding/binding_detail.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/lang/format.h"
#include "engine/lang/number_text.h"
#include "engine/lang/text.h"
#include "engine/reflect/module.h"
#include "engine/text/text_markup.h"
#include "utility/values/color_utils.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

// With bold and size 20 set, the b tag opens first and closes last, with the size tag directly
// around the base format, so the pairs nest. With no style set the base format comes back
// unchanged.
std::string DataTranslatorFormatToStyledText::CreateFormat(const DataTranslatorFormatToStyledText& data) {
    std::string format;
    if (data._bold) format += "<b>";
    if (data._italic) format += "<i>";
    if (data._useSize) format += "<size=" + Engine::Number::ToString(data._size) + ">";
    if (data._useColor) format += "<color=#" + Utils::ColorUtils::ColorToString(data._color, false) + ">";
    format += data._baseFormat;
    if (data._useColor) format += "</color>";
    if (data._useSize) format += "</size>";
    if (data._italic) format += "</i>";
    if (data._bold) format += "</b>";
    return format;
}

std::string DataTranslatorFormatToStyledText::PostProcess(const DataTranslatorFormatToStyledText& data,
                                                          std::string text) {
    switch (data._caseMode) {
        case CaseMode::Upper:
            // Works on the finished text, so the base format's words, the inserted value and the
            // tag names change together: "Hi {0}" with Bob becomes HI BOB, and a bold tag around
            // it becomes an upper-case B.
            return Engine::Text::ToUpperInvariant(text);
        case CaseMode::Lower:
            return Engine::Text::ToLowerInvariant(text);
        case CaseMode::Default:
            break;
    }
    return text;
}

bool DataTranslatorFormatToStyledText::Init() {
    _format = CreateFormat(*this);
    return _argProperty.Initialize<Engine::Any>();
}

namespace {

// The argument's text form with its markup escaped: a bound value may be text a player
// wrote, which must not restyle the authored tags around it.
struct EscapedArg {
    const Engine::Any& value;
    // Formatting comes before escaping, so the format specifier applies to the raw value and
    // escaping covers whatever it produced.
    std::string ToString(std::string_view format) const { return Engine::TextMarkup::Escape(value.ToString(format)); }
};

}  // namespace

void DataTranslatorFormatToStyledText::PrepareData(bool& changed) {
    const Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(_argProperty);
    // Holds a reference to value, so value must stay in scope until the formatting below is done.
    const EscapedArg escaped{value};
    const Engine::FormatArg args[] = {Engine::FormatArg(escaped)};
    // Only the argument is escaped, which keeps the tags in _format working; casing comes last
    // because it must also reach the inserted value.
    std::string text = PostProcess(*this, Detail::FormatOrRaw(*this, _format, args, _reportedFormat));
    if (text != _text) {
        _text = std::move(text);
        changed = true;
    }
}

void DataTranslatorFormatToStyledText::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorFormatToStyledText;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorFormatToStyledText")
        .Base<DataTranslator>()
        .Field("_baseFormat", &T::_baseFormat, Reflect::Private | Reflect::Stored)
        .Field("_argProperty", &T::_argProperty, Reflect::Private | Reflect::Stored)
        .Field("_caseMode", &T::_caseMode, Reflect::Private | Reflect::Stored)
        .Field("_bold", &T::_bold, Reflect::Private | Reflect::Stored)
        .Field("_italic", &T::_italic, Reflect::Private | Reflect::Stored)
        .Field("_useSize", &T::_useSize, Reflect::Private | Reflect::Stored)
        .Field("_size", &T::_size, Reflect::Private | Reflect::Stored)
        .Field("_useColor", &T::_useColor, Reflect::Private | Reflect::Stored)
        .Field("_color", &T::_color, Reflect::Private | Reflect::Stored)
        .Property("text", &T::text);
    module.Enum<CaseMode>("Corvel.Binding.DataTranslatorFormatToStyledText+CaseMode")
        .Value("Default", CaseMode::Default)
        .Value("Upper", CaseMode::Upper)
        .Value("Lower", CaseMode::Lower);
}

}  // namespace Corvel::Binding
