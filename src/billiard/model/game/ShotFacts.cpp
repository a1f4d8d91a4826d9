/*
 * Hands out one shared shot record: the installed one, else a holder built on first use.
 */
#include "billiard/model/game/ShotFacts.h"

namespace billiard {

namespace {
ShotFacts* installed = nullptr;
}

ShotFacts& ShotFacts::current() {
    static ShotFacts holder;
    return installed ? *installed : holder;
}

void ShotFacts::install(ShotFacts* facts) {
    installed = facts;
}

}  // namespace billiard
