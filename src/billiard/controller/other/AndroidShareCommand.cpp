/*
 * Turns a share request into one call of the platform share sheet. execute reduces each accepted
 * body type to one AndroidShareVo, writePicture stores its bitmap, if there is one, as a JPEG
 * file, and the sheet gets the title, the message and that file's path. A picture that cannot be
 * written stops the share; the text is not sent alone.
 */
#include "billiard/controller/other/AndroidShareCommand.h"

#include <fstream>
#include <memory>
#include <system_error>

#include "billiard/model/AndroidShareVo.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/JpegEncoder.h"
#include "common/utils/FileUtils.h"
#include "platform/gfx/PixelImage.h"

namespace billiard {

namespace fs = std::filesystem;

// Fills in the folder callback only when the caller gave none, so writePicture can call it without
// a check. The sheet may stay null.
AndroidShareCommand::Env AndroidShareCommand::defaultEnv(Env env) {
    if (!env.documents) env.documents = [] { return common::FileUtils::storageFolder() / "documents"; };
    return env;
}

std::optional<fs::path> AndroidShareCommand::writePicture(const AndroidShareVo& vo) const {
    if (!vo.bitmap || vo.bitmap->width <= 0 || vo.bitmap->height <= 0) {
        DebugMediator::error("AndroidShareCommand: the share picture is empty");
        return std::nullopt;
    }
    const std::vector<uint8_t> jpeg = JpegEncoder::encode(*vo.bitmap, JPEG_QUALITY);
    if (jpeg.empty()) {
        DebugMediator::error("AndroidShareCommand: the share picture could not be encoded");
        return std::nullopt;
    }
    const fs::path folder = _env.documents();
    std::error_code ec;
    // A failure here is not tested on its own; a folder that is still missing shows up as the
    // failed write below.
    fs::create_directories(folder, ec);
    const fs::path target = folder / PICTURE_FILE;
    // The JPEG goes to a side file that is renamed over the target afterwards, so the earlier
    // picture is not truncated while writing is under way. The inner block closes the stream
    // before the rename.
    const fs::path part = folder / (std::string(PICTURE_FILE) + ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        if (!out) {
            DebugMediator::error("AndroidShareCommand: cannot write the share picture", part.string());
            fs::remove(part, ec);
            return std::nullopt;
        }
    }
    fs::rename(part, target, ec);
    if (ec) {
        DebugMediator::error("AndroidShareCommand: cannot replace the share picture", ec.message());
        fs::remove(part, ec);
        return std::nullopt;
    }
    return target;
}

void AndroidShareCommand::execute(const platform::mvc::Notification& note) {
    std::optional<AndroidShareVo> request;
    const PostFeedVo* feed = nullptr;
    // The body may hold the feed by shared pointer or by value; a null pointer falls through to
    // the other body types.
    if (auto* p = note.bodyAs<std::shared_ptr<PostFeedVo>>()) feed = p->get();
    if (!feed) feed = note.bodyAs<PostFeedVo>();
    if (feed) {
        // A feed is shared as text only: name "A", description "B" and link "C" give the title "A"
        // and the message "A B C".
        request =
            AndroidShareVo{feed->name, feed->name + " " + feed->description + " " + feed->link, nullptr};
    } else if (auto* a = note.bodyAs<AndroidShareVo>()) {
        request = *a;
    } else if (auto* s = note.bodyAs<std::shared_ptr<AndroidShareVo>>(); s && *s) {
        request = **s;
    }
    platform::ShareSheet* sheet = _env.sheet;
    if (request && !request->title.empty() && !request->message.empty() && sheet) {
        platform::ShareSheet::Request r{request->title, request->message, {}};
        bool ready = true;
        if (request->bitmap) {
            auto file = writePicture(*request);
            if (file) {
                r.pictureFile = file->string();
            } else {
                ready = false;  // logged: nothing is shared
            }
        }
        if (ready && !sheet->share(r))
            DebugMediator::error("AndroidShareCommand: the share sheet refused the request");
    } else if (request && !sheet) {
        DebugMediator::error("AndroidShareCommand: no share sheet on this device");
    }
    if (sheet) sheet->release();
}

}  // namespace billiard
