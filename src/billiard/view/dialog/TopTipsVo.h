#pragma once

// One record for "SHOW_TOP_TIPS", shared by the rules that announce and the notice that shows.
#include "billiard/model/game/TopTipsVo.h"
