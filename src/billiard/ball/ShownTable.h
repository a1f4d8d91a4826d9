#pragma once

#include "billiard/ball/TableWorld.h"

namespace billiard {

// The default world behind PoolDatas::world(), by name, for the reference members that forward
// to it (PoolDatas, CueEngine, BallData). Binding to a named object is constant initialisation,
// so they are bound before any dynamic initialisation runs: tables of their addresses made at
// start-up see them bound.
extern TableWorld shownTable;

}  // namespace billiard
