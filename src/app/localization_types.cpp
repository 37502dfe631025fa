/*
 * Describes the text, factory, shared record and localisation types to the reflection registry.
 * RegisterLocalizationTypes first runs the database and binding registrations, then gives the
 * registry a library of its own. That library's callback fills two modules: the application's
 * types go to Corvel.Brolt, and the binding component library's translators and sources go to
 * Corvel.DataBinding.
 */
#include "app/localization_types.h"

#include "app/app_types.h"
#include "app/db/binding/data_source_localized_text.h"
#include "app/db/binding/data_translator_db_item_value.h"
#include "app/db/db_text.h"
#include "app/db/language_info.h"
#include "app/extended/text/custom_localization.h"
#include "app/extended/text/localization_settings.h"
#include "app/factory/binding/data_tranlator_factory_item_type_info.h"
#include "app/factory/factory_item_type_info.h"
#include "app/factory/factory_utils.h"
#include "app/factory/serializable_type_list_info.h"
#include "app/shared/reward_records.h"
#include "binding/binding_registration.h"
#include "binding/component_library/data_translator_db_item_text.h"
#include "engine/reflect/registry.h"
#include "widgets/canvas_ui/color_info.h"

namespace Corvel::DB {

namespace Reflect = Engine::Reflect;

void RegisterLocalizationTypes() {
    // Both prerequisites are called outside the library callback, so they run on each call and
    // before the library below is handed over.
    RegisterDBTypes();
    // The full Corvel:: prefix is needed: within Corvel::DB a bare Binding finds DB::Binding
    // first.
    Corvel::Binding::RegisterBindingTypes();
    Reflect::Registry::RegisterLibrary("Corvel.DB.Text", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        LanguageInfo::DescribeType(brolt);
        DBText::DescribeType(brolt);
        // Here Binding means Corvel::DB::Binding, so this DataTranslatorDBItemValue is a different
        // class from the one described further down as Corvel::Binding::DataTranslatorDBItemValue.
        Binding::DataTranslatorDBItemValue::DescribeType(brolt);
        Binding::DataTranslatorDBItemText::DescribeType(brolt);
        Binding::DataTranslatorDBItemTexture::DescribeType(brolt);
        Binding::DataSourceLocalizedText::DescribeType(brolt);
        Binding::DataSourceDBResourceLocalizedText::DescribeType(brolt);
        Binding::DataTranslatorDBResourceLocalizedFormattedText::DescribeType(brolt);
        Factory::FactoryItemTypeInfo::DescribeType(brolt);
        Factory::SerializableFactoryItemTypeInfo::DescribeType(brolt);
        Factory::SerializableTypeListInfo::DescribeType(brolt);
        Factory::FactoryUtils::DescribeType(brolt);
        Factory::Binding::DataTranlatorFactoryItemTypeInfo::DescribeType(brolt);
        // A free function instead of a DescribeType member: one call covers the shared records.
        Shared::DescribeRecordTypes(brolt);
        CanvasUI::ColorInfo::DescribeType(brolt);
        Extended::Text::LocalizationSettings::DescribeType(brolt);
        Extended::Text::DataSourceLocalizationSettings::DescribeType(brolt);
        Extended::Text::CustomLocalizationModuleInfo::DescribeType(brolt);
        Extended::Text::CustomLocalizationModule::DescribeType(brolt);
        Extended::Text::CustomLocalizationTime::DescribeType(brolt);
        Extended::Text::CompactLocalizationTime::DescribeType(brolt);
        Extended::Text::HMSLocalizationTime::DescribeType(brolt);
        Extended::Text::MixedLocalizationTime::DescribeType(brolt);
        Extended::Text::CustomLocalization::DescribeType(brolt);
        // The component library's item and text translators belong to the binding's module.
        Reflect::Module& binding = Reflect::Registry::DefineModule("Corvel.DataBinding");
        // Without the Corvel:: prefix this would name the DB::Binding class again and put it in
        // the wrong module, while the binding's own translator went undescribed.
        Corvel::Binding::DataTranslatorDBItemValue::DescribeType(binding);
        Corvel::Binding::DataTranslatorDBItemText::DescribeType(binding);
        Corvel::Binding::DataTranslatorDBItemTextWithArgs::DescribeType(binding);
        Corvel::Binding::DataTranslatorDBItemTexture2D::DescribeType(binding);
        Corvel::Binding::DataTranslatorDBItemColorInfo::DescribeType(binding);
        Corvel::Binding::DataTranslatorEnumText::DescribeType(binding);
        Corvel::Binding::DataTranslatorLocalizedTextKey::DescribeType(binding);
        Corvel::Binding::DataSourceLocalizedString::DescribeType(binding);
    });
}

}  // namespace Corvel::DB
