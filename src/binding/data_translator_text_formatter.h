#pragma once

#include <string>
#include <vector>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/lang/any.h"
#include "engine/lang/format.h"

namespace Corvel::Binding {

// A text made by formatting the bound values ("{0}", "{1:00}", ...). A malformed format
// shows itself as the text, with the error logged once.
class DataTranslatorTextFormatter final : public DataTranslator {
public:
    // Set from scene data.
    std::string _format = "{0}";
    std::vector<Delegates::PropertyDelegate> _argsProperties;

    const std::string& text() const { return _text; }
    const std::string& format() const { return _format; }
    // Takes the new format and updates at once.
    void set_format(std::string value);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    std::string _text;
    std::string _reportedFormat;
    // Each update's values and the arguments pointing at them, kept so that a redraw of a
    // shown text allocates nothing.
    std::vector<Engine::Any> _values;
    std::vector<Engine::FormatArg> _args;
};

}  // namespace Corvel::Binding
