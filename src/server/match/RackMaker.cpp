/*
 * Produces racks, break draws and random letters from one random source. Since the three methods
 * share it, a seed repeats its results only when the calls come in the same order.
 */
#include "server/match/RackMaker.h"

#include <memory>
#include <string>

#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "uitls/BallUtils.h"

namespace server {

RackMaker::RackMaker(std::uint64_t seed) : _random(seed) {
    _table.setTableConfig(std::make_shared<billiard::Table01Config>());
    _table.setBallConfig(std::make_shared<billiard::Ball01Config>(0));
}

std::vector<billiard::BallSimpleDataVo> RackMaker::rack() {
    // The null layout asks for a fresh random rack instead of a restored one.
    billiard::BallsDataVo vo = uitls::BallUtils::init8Balls(_table, nullptr, &_random);
    std::vector<billiard::BallPtr> all = vo.balls;
    all.push_back(vo.guideBall);
    std::vector<billiard::BallSimpleDataVo> out;
    for (const billiard::BallPtr& b : all) {
        billiard::BallSimpleDataVo s;
        s.number = b->number();
        s.state = b->state();
        s.renderType = b->renderType();
        s.positionX = b->positionX();
        s.positionY = b->positionY();
        out.push_back(s);
    }
    // The records are copied by now, so the balls can go back to the table.
    _table.releaseBallDatas(all);
    return out;
}

int RackMaker::breaker() {
    return _random.next() < 0.5 ? 0 : 1;
}

std::string RackMaker::letters(int n) {
    std::string s;
    // A draw of 0.5 gives 13, the letter n; the remainder keeps a draw of 1 within the alphabet.
    for (int i = 0; i < n; ++i) s += char('a' + int(_random.next() * 26) % 26);
    return s;
}

}  // namespace server
