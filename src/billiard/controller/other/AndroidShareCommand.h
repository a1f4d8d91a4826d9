#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/mvc/Command.h"
#include "platform/sdk/ShareSheet.h"

namespace billiard {

// "START_ANDROID_SHARE" (a PostFeedVo or an AndroidShareVo): hands a text, or a picture with a
// text, to the platform share sheet. A picture goes as a JPEG of quality 70 in
// "image_for_share.jpg" of the documents folder, replacing the earlier one. The sheet is
// released after every request, shared or not.
class AndroidShareCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr const char* PICTURE_FILE = "image_for_share.jpg";
    static constexpr int JPEG_QUALITY = 70;
    struct Env {
        platform::ShareSheet* sheet = nullptr;
        std::function<std::filesystem::path()> documents;  // none: "documents" in the data folder
    };
    static Env defaultEnv(Env env);
    static Env defaultEnv() { return defaultEnv(Env()); }

    explicit AndroidShareCommand(Env env) : _env(defaultEnv(std::move(env))) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    // The written file, or none (logged).
    std::optional<std::filesystem::path> writePicture(const struct AndroidShareVo& vo) const;
    Env _env;
};

}  // namespace billiard
