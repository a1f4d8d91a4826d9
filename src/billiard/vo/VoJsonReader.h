#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/Vector2D.h"

namespace billiard {

// Reads ball snapshots and shots from the JSON input of the headless tools, with the checks and
// error texts all of them give. Works on any nlohmann JSON type (Json), so the tools keep their
// own parsers; a refused value throws Error, which the tools turn into one line and status 2.
class VoJsonReader {
  public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // finiteOnly: numbers must also be finite (a parser may read 1e999 as infinity).
    explicit VoJsonReader(bool finiteOnly) : _finiteOnly(finiteOnly) {}

    template <class Json>
    static const Json& field(const Json& obj, const char* name, const std::string& where) {
        auto it = obj.find(name);
        if (it == obj.end()) throw Error(where + ": missing \"" + name + "\"");
        return *it;
    }

    template <class Json>
    static std::int32_t integer(const Json& v, const std::string& what) {
        if (!v.is_number_integer()) throw Error(what + " must be an integer");
        const double d = v.template get<double>();
        if (d < -2147483648.0 || d > 2147483647.0) throw Error(what + " out of range");
        return static_cast<std::int32_t>(v.template get<std::int64_t>());
    }

    template <class Json>
    double number(const Json& v, const std::string& what) const {
        if (!v.is_number()) throw Error(what + " must be a number");
        const double d = v.template get<double>();
        if (_finiteOnly && !std::isfinite(d)) throw Error(what + " must be finite");
        return d;
    }

    template <class Json>
    common::Vector2D point(const Json& v, const std::string& what) const {
        if (!v.is_object()) throw Error(what + " must be an object {\"x\":..,\"y\":..}");
        return {number(field(v, "x", what), what + ".x"), number(field(v, "y", what), what + ".y")};
    }

    // A list of {"number", "state", "renderType", "positionX", "positionY"}; a ball without a
    // state is on the table, one without a render type a normal ball.
    template <class Json>
    std::vector<BallSimpleDataVo> balls(const Json& list) const {
        if (!list.is_array()) throw Error("\"balls\" must be a list");
        std::vector<BallSimpleDataVo> out;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& b = list[i];
            const std::string where = "balls[" + std::to_string(i) + "]";
            if (!b.is_object()) throw Error(where + " must be an object");
            BallSimpleDataVo s;
            s.number = integer(field(b, "number", where), where + ".number");
            s.state = b.contains("state") ? integer(b["state"], where + ".state") : BallData::nSTATE_IN_PLAY;
            s.renderType = b.contains("renderType") ? integer(b["renderType"], where + ".renderType")
                                                    : BallData::RENDER_TYPE_NORMAL;
            s.positionX = number(field(b, "positionX", where), where + ".positionX");
            s.positionY = number(field(b, "positionY", where), where + ".positionY");
            out.push_back(s);
        }
        return out;
    }

    // The fields of a shot after its power: "velocity", "guideBallPosition", and optionally
    // "guideBallPoint", "veloWithPosition" and "plyaerId". `where` names the shot.
    template <class Json>
    void shotAim(const Json& s, const std::string& where, HittingBallVo& r) const {
        r.velocity = point(field(s, "velocity", where), where + ".velocity");
        r.guideBallPosition = point(field(s, "guideBallPosition", where), where + ".guideBallPosition");
        if (s.contains("guideBallPoint"))
            r.guideBallPoint = point(s["guideBallPoint"], where + ".guideBallPoint");
        if (s.contains("veloWithPosition"))
            r.veloWithPosition = point(s["veloWithPosition"], where + ".veloWithPosition");
        if (s.contains("plyaerId")) r.plyaerId = integer(s["plyaerId"], where + ".plyaerId");
    }

  private:
    bool _finiteOnly;
};

}  // namespace billiard
