#pragma once

// The game-over dialog's record is plain data the dialogs read too; it lives with the game model.
#include "billiard/model/game/DialogGameOverVo.h"
