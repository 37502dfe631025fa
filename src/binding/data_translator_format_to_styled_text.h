#pragma once

#include <cstdint>
#include <string>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/math/color.h"

namespace Corvel::Binding {

// One value in rich-text style tags: bold, italic, size and colour around a base format,
// the whole result optionally upper- or lower-cased (tags included). The tagged format
// is built once, at initialization.
class DataTranslatorFormatToStyledText final : public DataTranslator {
public:
    enum class CaseMode : int32_t { Default = 0, Upper = 1, Lower = 2 };

    // Set from scene data.
    std::string _baseFormat = "{0}";
    Delegates::PropertyDelegate _argProperty;
    CaseMode _caseMode = CaseMode::Default;
    bool _bold = false;
    bool _italic = false;
    bool _useSize = false;
    int32_t _size = 0;
    bool _useColor = false;
    Engine::Color _color{1.0f, 1.0f, 1.0f, 1.0f};

    const std::string& text() const { return _text; }

    // "<b>", "<i>", "<size=N>", "<color=#RRGGBB>" as configured, the base format, then
    // the closing tags in reverse order.
    static std::string CreateFormat(const DataTranslatorFormatToStyledText& data);
    static std::string PostProcess(const DataTranslatorFormatToStyledText& data, std::string text);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_argProperty.GetTarget()); }
    void PrepareData(bool& changed) override;

private:
    std::string _format;
    std::string _text;
    std::string _reportedFormat;
};

}  // namespace Corvel::Binding
