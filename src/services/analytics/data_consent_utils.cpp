/*
 * Looks the consent setting up by name on every call, so no earlier answer is reused.
 */
#include "services/analytics/data_consent_utils.h"

#include "app/db/db_item.h"
#include "app/settings/setting_info.h"

namespace Corvel::Brolt {

bool DataConsentUtils::granted() {
    const Engine::Ref<SettingInfo> setting = DB::DBList::GetItem<SettingInfo>(kSettingName);
    return setting && setting->boolean();
}

}  // namespace Corvel::Brolt
