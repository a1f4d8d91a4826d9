#pragma once

// The notice record is shared with the models that send it.
#include "billiard/model/game/TopTipsVo.h"
