#include "billiard/utils/UserInfoHelper.h"

#include <cmath>

#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/utils/PlainText.h"
#include "platform/ui/Label.h"

namespace billiard {

void UserInfoHelper::showUserinfoWithPhoto(const UserInfoVoPtr& record, IUserInfoPanel& panel) {
    if (!record) return;
    // Downloaded profile pictures come with the log-in; until then the default one shows.
    if (auto* photo = panel.userPhotoSpr()) photo->removeChildren();
    showUserinfo(*record, panel);
}

void UserInfoHelper::showUserinfo(const UserInfoVo& record, IUserInfoPanel& panel) {
    if (auto* name = panel.usernameLab()) {
        // The label's own width bounds the name; a label sized by its text keeps it whole.
        // Styled first, so the name is measured in the label's own font.
        name->validate();
        float w = name->explicitWidth();
        name->setText(PlainText::fit(record.username, name->currentFormat(), std::isnan(w) ? 0.f : w));
    }
    if (auto* lvl = panel.lvlLab()) lvl->setText(levelText(record.exp));
    if (auto* badge = panel.grpUserLvl()) badge->setVisible(record.exp >= 0);
}

bool UserInfoHelper::isFacebookUser(bool isLogin, const UserInfoVoPtr& self) {
    return isLogin && self && self->userSource == 1;
}

std::string UserInfoHelper::levelText(std::int32_t exp) {
    const ConfigProxy* config = ConfigProxy::proxy();
    const std::int32_t level = config ? config->getUserLevelByExp(exp) : 1;
    return S::levelPrefix() + std::to_string(level);
}

}  // namespace billiard
