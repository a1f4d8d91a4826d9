/*
 * Builds the request by moving the by-value arguments into the record's fields, so large strings
 * and callbacks are not copied again. Nothing is checked: an empty url, class name or callback is
 * stored as given.
 */
#include "common/load/ZDVLoadRequest.h"

namespace common {

ZDVLoadRequest::ZDVLoadRequest(std::string url_, std::string className_, std::any params_, bool inLibrary_,
                               CompleteFunc completeFunc, InitFunc initFunc, IoErrorFunc ioErrorFunc,
                               ProgressFunc progressFunc, bool autoRelease_)
    : url(std::move(url_)),
      className(std::move(className_)),
      params(std::move(params_)),
      inLibrary(inLibrary_),
      autoRelease(autoRelease_),
      _completeFunc(std::move(completeFunc)),
      _initFunc(std::move(initFunc)),
      _ioErrorFunc(std::move(ioErrorFunc)),
      _progressFunc(std::move(progressFunc)) {}

}  // namespace common
