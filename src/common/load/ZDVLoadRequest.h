#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "common/load/LoaderInfo.h"
#include "platform/display/DisplayObject.h"

namespace common {

// One load for the asset loader: where from, what to hand over and whom to call. A plain record;
// the loader never reads `params`.
class ZDVLoadRequest {
  public:
    // content: the object handed over (the library's root, the decoded picture, or a new object
    // of className); request: this record.
    using CompleteFunc =
        std::function<void(const platform::DisplayObjectPtr& content, const ZDVLoadRequest& request)>;
    using InitFunc = std::function<void(const LoaderInfo& source, const ZDVLoadRequest& request)>;
    // Called when the load fails; there is no content.
    using IoErrorFunc = std::function<void(const ZDVLoadRequest& request)>;
    using ProgressFunc = std::function<void(const LoaderInfo& source, const ZDVLoadRequest& request,
                                            uint64_t bytesTotal, uint64_t bytesLoaded)>;

    explicit ZDVLoadRequest(std::string url = {}, std::string className = {}, std::any params = {},
                            bool inLibrary = true, CompleteFunc completeFunc = {}, InitFunc initFunc = {},
                            IoErrorFunc ioErrorFunc = {}, ProgressFunc progressFunc = {},
                            bool autoRelease = true);

    std::string url;
    // Short name of a display class: handed over instead of the file's content (inLibrary), or
    // served from the pool without loading. Empty for none.
    std::string className;
    std::any params;
    bool inLibrary = true;
    // Give the handed-over object back to the pool when it leaves the display.
    bool autoRelease = true;

    const CompleteFunc& completeFunc() const { return _completeFunc; }
    const InitFunc& initFunc() const { return _initFunc; }
    const IoErrorFunc& ioErrorFunc() const { return _ioErrorFunc; }
    const ProgressFunc& progressFunc() const { return _progressFunc; }
    void setCompleteFunc(CompleteFunc f) { _completeFunc = std::move(f); }
    void setInitFunc(InitFunc f) { _initFunc = std::move(f); }
    void setIoErrorFunc(IoErrorFunc f) { _ioErrorFunc = std::move(f); }
    void setProgressFunc(ProgressFunc f) { _progressFunc = std::move(f); }

  private:
    CompleteFunc _completeFunc;
    InitFunc _initFunc;
    IoErrorFunc _ioErrorFunc;
    ProgressFunc _progressFunc;
};

}  // namespace common
