#pragma once

// The task record belongs to the task chains' model; the game over hands it on.
#include "billiard/model/data/server/TaskInfoVo.h"
