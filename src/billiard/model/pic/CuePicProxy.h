#pragma once

#include <optional>
#include <string>
#include <vector>

#include "billiard/model/pic/AbstractCuePicProxy.h"

namespace billiard {

// The cue pictures with a file cache in application storage: "cue_pics2/<id>.png" holds a
// picture's raw pixels (512 rows of 64, each pixel alpha, red, green, blue), read back without
// decoding an image. A file of any other size is downloaded again and replaced.
class CuePicProxy : public AbstractCuePicProxy {
  public:
    CuePicProxy();
    explicit CuePicProxy(Env env);
    ~CuePicProxy() override;

    static std::string cacheFile(const std::string& id);
    // Raw ARGB bytes of a picture and back (none unless exactly 64 x 512 x 4 bytes).
    static std::vector<uint8_t> toArgb(const std::vector<uint8_t>& rgba);
    static std::optional<std::vector<uint8_t>> fromArgb(const std::vector<uint8_t>& argb);

  protected:
    void loadCuePic(const std::string& id) override;
    void completeLoad(const std::string& id, const Picture& picture) override;
};

}  // namespace billiard
