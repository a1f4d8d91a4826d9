#include "billiard/model/data/server/UserDetailVo.h"

#include "billiard/model/data/server/AmfFields.h"

namespace billiard {

std::shared_ptr<UserDetailVo> UserDetailVo::fromAmf(const RemoteValue& v) {
    AmfFields f(v);
    if (!f.isObject()) return nullptr;
    auto d = std::make_shared<UserDetailVo>();
    d->userId = f.text("userId");
    d->coin = f.i32("coin");
    d->exp = f.i32("exp");
    int32_t* fields[] = {&d->winCoins,      &d->weekWinCoins,   &d->monthWinCoins, &d->lostCoins,
                         &d->weekLostCoins, &d->monthLostCoins, &d->winCount,      &d->weekWinCount,
                         &d->monthWinCount, &d->lostCount,      &d->weekLostCount, &d->monthLostCount};
    const char* names[] = {"winCoins",      "weekWinCoins",   "monthWinCoins", "lostCoins",
                           "weekLostCoins", "monthLostCoins", "winCount",      "weekWinCount",
                           "monthWinCount", "lostCount",      "weekLostCount", "monthLostCount"};
    for (size_t i = 0; i < 12; ++i) *fields[i] = f.i32(names[i]);
    return d;
}

}  // namespace billiard
