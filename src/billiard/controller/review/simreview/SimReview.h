#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace billiard {

// `orvanta-sim review --lobby`: one review fetched from the lobby server as the device's own
// account sees it, through the game's watch command, and played on the headless table.
struct SimReviewOptions {
    std::string lobbyHost;
    int lobbyPort = 0;
    std::string deviceId;
    std::filesystem::path dataDir;
    std::uint32_t reviewId = 0;
    std::optional<std::uint32_t> clipId;
};

class SimReview {
  public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = 2;
    // Real seconds a run may wait for the lobby server in all; each call also has the remote-call
    // limit of its client.
    static constexpr int MAX_WAIT_SECONDS = 150;
    static constexpr const char* USAGE =
        "orvanta-sim review --lobby HOST:PORT --device ID --data DIR --id N[,CLIP]";

    struct Result {
        int status = EXIT_OK;
        std::string out;  // the report, as the file form prints it, with replayFinalBallsStr
        std::string err;  // one line when status is not 0
    };

    // The arguments after "review"; none with `error` set when they do not read.
    static std::optional<SimReviewOptions> parseArgs(const std::vector<std::string>& args,
                                                     std::string& error);
    // Whether the arguments ask for this form (they hold --lobby).
    static bool wanted(const std::vector<std::string>& args);
    static Result run(const SimReviewOptions& options);
    // The file the run keeps the fetched review in, as the file form reads it.
    static std::filesystem::path reviewFile(const SimReviewOptions& options);
};

}  // namespace billiard
