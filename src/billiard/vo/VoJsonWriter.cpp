/*
 * Builds a ball's JSON object by joining strings, so key order and spacing are fixed here. The
 * values are all numbers, so nothing needs escaping.
 */
#include "billiard/vo/VoJsonWriter.h"

#include "common/math/NumberText.h"

namespace billiard {

std::string VoJsonWriter::ball(const BallSimpleDataVo& b) {
    return "{\"number\": " + std::to_string(b.number) + ", \"state\": " + std::to_string(b.state) +
           ", \"renderType\": " + std::to_string(b.renderType) +
           ", \"positionX\": " + common::NumberText::format(b.positionX) +
           ", \"positionY\": " + common::NumberText::format(b.positionY) + "}";
}

}  // namespace billiard
