#pragma once

// The replay model lives with the other game models.
#include "billiard/model/game/ReviewWatchGameDataProxy.h"
