/*
 * Fills in the coordinates of one fixed table, then has the base class build edges, ranges and
 * lookups from them.
 */
#include "billiard/configs/table/Table01Config.h"

namespace billiard {

Table01Config::Table01Config() {
    // Clockwise with y up; out along one jaw, across the back and in along the other at each pocket.
    TABLE_POINTS = {{0, 31},    {34, 65},   {34, 313},  {0, 347},   {31, 378},  {65, 344},  {320, 344},
                    {325, 356}, {325, 382}, {363, 382}, {363, 356}, {368, 344}, {623, 344}, {657, 378},
                    {688, 347}, {654, 313}, {654, 65},  {688, 31},  {657, 0},   {623, 34},  {368, 34},
                    {363, 22},  {363, -4},  {325, -4},  {325, 22},  {320, 34},  {65, 34},   {31, 0}};
    // The four pocket lists run in parallel: entry i of each belongs to the same pocket, so
    // reorder them together.
    POCKET_POS = {{28, 29}, {28, 349}, {344, 363}, {659, 350}, {660, 29}, {344, 15}};
    IN_POCKET_MOVE_POS = {{13, 14}, {13, 364}, {344, 374.4}, {674, 365}, {675, 14}, {344, 3.6}};
    IN_POCKET_HIDE_POS = {{32, 33}, {32, 345}, {344, 358.25}, {655, 346}, {656, 33}, {344, 19.75}};
    IN_POCKET_REF_POS = {{49, 50}, {49, 328}, {344, 363}, {638, 329}, {639, 50}, {344, 15}};
    IN_POCKET_DIST = 15;
    // Has to stay the square of IN_POCKET_DIST: 15 * 15 = 225.
    IN_POCKET_DIST_SEQUARE = 225;
    GUIDE_RESET_POSITION = {313, 193};
    TYPE_8BALL_BALL_COUNT = 15;
    TYPE_8BALL_GUIDE_BALL_POS = {162, 189};
    TYPE_8BALL_TARGET_BALL_POS = {455, 189};
    // Comes last because it reads the lists set above.
    derive();
}

}  // namespace billiard
