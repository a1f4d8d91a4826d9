#pragma once

// The trick model lives with the other game models.
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
