/*
 * Chooses the game language from the system language and changes the setting only for Chinese.
 */
#include "billiard/controller/init/SetLanguageCommand.h"

#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "platform/device/SystemLocale.h"

namespace billiard {

std::string SetLanguageCommand::languageFor(const std::string& systemLanguage) {
    const std::string tag = platform::SystemLocale::normalize(systemLanguage);
    // rfind() from position 0 tests the beginning only; a normalized tag without the dash gets the
    // default.
    return tag.rfind("zh-", 0) == 0 ? SC::LANG_ZH : SC::LANG_DEFAULT;
}

void SetLanguageCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    const std::string lang = languageFor(_ctx->systemLanguage);
    if (lang == SC::LANG_ZH) CC::setLANG(lang);
}

}  // namespace billiard
