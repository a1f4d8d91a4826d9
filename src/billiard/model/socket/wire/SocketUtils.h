#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "billiard/model/data/server/BallMoveFinishVo.h"
#include "billiard/model/data/server/GameOverVo.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "billiard/model/data/server/StartGameVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/vo/BallSimpleDataVo.h"

namespace billiard {

// The frames and bodies of the match connection, for both ends.
//
// Each frame builder returns the whole frame (code, 16-bit big-endian total length with the
// 3-byte head, body), ready to write; single bytes are the low 8 bits of the value. A body that
// cannot fit a frame (more than 65,532 bytes) gives an empty result, which the sender treats as
// nothing to send.
//
// The body readers take what another program sent: none of them throws. A body that is cut,
// not JSON, of the wrong types, holds numbers outside 32 bits or misses a field the record needs
// gives no record, and `why` (when given) says what was wrong. Only genBallsByteArry(world) and
// the report writer without a block read a live table; everything else is a pure function.
class TableWorld;

class SocketUtils {
  public:
    static constexpr int HEAD_LENGTH = 3;
    static constexpr std::size_t MAX_FRAME_LENGTH = 65535;
    // The shot record's bytes before its digest trailer.
    static constexpr std::size_t HIT_BALL_VO_LEN = 50;
    static constexpr int DIGEST_LENGTH = 32;

    using Bytes = std::vector<std::uint8_t>;

    static Bytes genMsgSigle(int code);
    static Bytes genMsgOneByte(int code, int byte);
    static Bytes genMsgTwoBytes(int code, int byte1, int byte2);
    static Bytes genMsgByteAndPoint(int code, int byte, double x, double y);
    // The first len bytes of data (all of them when len is larger).
    static Bytes genMsgByteArray(int code, const Bytes& data, std::size_t len);
    static Bytes genMsgByteArray(int code, const Bytes& data) {
        return genMsgByteArray(code, data, data.size());
    }
    // An absent text is written as an empty one: a frame of the head alone.
    static Bytes genMsgStr(int code, const std::optional<std::string>& text);
    // The object's compact JSON text.
    static Bytes genMsgObj(int code, const nlohmann::json& object);
    static Bytes genMsgTwoBytesAndStr(int code, int byte1, int byte2, std::string_view text);

    // The 32 lower-case hexadecimal digits of the MD5 digest of bytes [0, len).
    static std::string md5Hex(const std::uint8_t* data, std::size_t len);
    static std::string md5Hex(const Bytes& data) { return md5Hex(data.data(), data.size()); }
    // Appends the digest trailer over every byte of `body` so far: 16-bit length 32, then the text.
    static void appendDigest(Bytes& body);

    // ---- balls block: one byte n, then per ball number and state bytes and x, y doubles
    static constexpr std::size_t BALL_BYTES = 18;
    // A live table: every ball of its current set in its order, whatever its state.
    static Bytes genBallsByteArry(const TableWorld& world);
    static Bytes genBallsByteArry(const std::vector<BallSimpleDataVo>& balls);
    static std::optional<std::vector<BallSimpleDataVo>> genBallsSimpleVo(const Bytes& block,
                                                                         std::string* why = nullptr);

    // ---- shot (R 22, R 26, S 23): 50 bytes, then the digest trailer over them
    static Bytes genHitBallByteArray(const ServerHittingBallVo& vo);
    // A body of exactly 50 bytes carries no digest; a longer one must carry the whole trailer.
    // The hit count comes back as its byte (0..255): the receiver widens it.
    static std::optional<ServerHittingBallVo> genHitBallVo(const Bytes& body, std::string* why = nullptr);

    // ---- ball-rest report (R 24)
    // With the balls block of the live table.
    static Bytes genBallMoveFinishByteArray(const BallMoveFinishVo& vo, const TableWorld& world);
    static Bytes genBallMoveFinishByteArray(const BallMoveFinishVo& vo, const Bytes& ballsBlock);
    struct BallMoveFinishBody {
        BallMoveFinishVo vo;  // currHittingCount is the byte as sent (0..255)
        Bytes ballsBlock;
        std::vector<BallSimpleDataVo> balls;
        std::string sourceHash;  // the digest that came with it
        std::string targetHash;  // the digest of the bytes before it
    };
    static std::optional<BallMoveFinishBody> readBallMoveFinish(const Bytes& body,
                                                                std::string* why = nullptr);

    // ---- next turn (S 21, and inside the start frames)
    // A record lacking "uid", "hc", "cd", "fs", "fb" or "lto" is malformed; "fds", "mm" and
    // "hash" are optional, and the computed digest is kept only with a received one.
    static std::optional<NextRoundVo> genNextRoundVo(const nlohmann::json& nextRound,
                                                     std::string* why = nullptr);
    static std::optional<NextRoundVo> genNextRoundVo(const Bytes& body, std::string* why = nullptr);
    // The text the "hash" digest covers: uid, hc, fb and lto as 1/0, the count of "fs", then the
    // three multiple-mode parts when there are any (none adds nothing).
    static std::string nextRoundDigestText(const NextRoundVo& vo);
    static nlohmann::json genNextRoundJson(const NextRoundVo& vo, bool withHash);

    // ---- start and running-game frames (S 1, S 3): a players part (first byte 255) and a
    // balls part (254), each with its digest
    static constexpr int PLAYERS_PART = 255;
    static constexpr int BALLS_PART = 254;
    static Bytes genStartGamePlayersPart(const nlohmann::json& players, const nlohmann::json& nextRound);
    static Bytes genStartGameBallsPart(const Bytes& ballsBlock);
    static std::optional<StartGameVo> genStartGameDataV2(const Bytes& playersPart, const Bytes& ballsPart,
                                                         std::string* why = nullptr);
    static UserInfoVoPtr genUserInfoVo(const nlohmann::json& player, std::string* why = nullptr);

    // ---- result (S 25)
    static std::optional<GameOverVo> genGameOverVo(const Bytes& body, std::string* why = nullptr);
    static nlohmann::json genGameOverJson(const GameOverVo& vo, bool withSelf);

    // ---- relays (43..50): the hit-count byte, then a point; none when the point is cut
    static std::optional<std::pair<double, double>> getUpdatePointFromBa(const Bytes& body);

    // ---- close notice 255: its "errCode", or SERVER_SIDE_DICONNECT when it cannot be read
    static int readCloseErrCode(const std::optional<Bytes>& body);

    // ---- JSON read by type; false for another type or a number outside 32 bits
    static bool readInt(const nlohmann::json& obj, const char* key, int& out);
    static bool readIntList(const nlohmann::json& v, std::vector<int>& out);

  private:
    static Bytes frame(int code, const std::uint8_t* body, std::size_t len);
};

}  // namespace billiard
