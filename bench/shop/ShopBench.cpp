// The cue inventory and cue pictures on the paths a match and a player record take: a cue
// sprite made from its raw cache file, and the inventory rebuilt from a long server text.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/pic/CuePicProxy.h"
#include "common/utils/FileUtils.h"

namespace {

using billiard::CueDatasProxy;
using billiard::CuePicProxy;

// A cue with a cache file and no atlas picture: each sprite reads the file and builds its
// texture from the raw pixels (a fresh provider per sprite, so nothing is held in memory).
void BM_CueSpriteFromRawCache(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("orv_bench_shop_" + std::to_string(::getpid()));
    common::FileUtils::setStorageFolder(dir);
    std::vector<uint8_t> argb(CuePicProxy::PIXEL_BYTES);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = static_cast<uint8_t>(i * 13);
    common::FileUtils::saveBinFile(CuePicProxy::cacheFile("cue77"), argb);
    CuePicProxy::Env env;
    env.atlasTexture = [](const std::string&) -> platform::TexturePtr { return nullptr; };
    env.logError = [](const std::string&) {};
    for (auto _ : state) {
        CuePicProxy pics(env);
        auto sprite = pics.getCueSprite("cue77");
        benchmark::DoNotOptimize(sprite);
    }
    common::FileUtils::setStorageFolder({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CueSpriteFromRawCache)->Unit(benchmark::kMicrosecond);

// A server inventory text of 200 entries (owned cues, uses, repairs, flags, a selection).
void BM_InventoryRebuild200(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        if (!text.empty()) text += ";";
        const std::string id = "cue" + std::to_string(1000 + i % 60);
        switch (i % 4) {
            case 0:
                text += "1," + id + ",100" + (i % 8 == 0 ? ",1" : "");
                break;
            case 1:
                text += "2," + id + ",3";
                break;
            case 2:
                text += "5," + id + ",0";
                break;
            default:
                text += "4," + id + ",90";
                break;
        }
    }
    text += ";6,cue1000";
    std::map<std::string, billiard::RemoteValue> store;
    CueDatasProxy::Env env;
    env.getUserConfig = [&store](const std::string& k) {
        auto it = store.find(k);
        return it == store.end() ? billiard::RemoteValue() : it->second;
    };
    env.setUserConfig = [&store](const std::string& k, const billiard::RemoteValue& v) { store[k] = v; };
    env.logError = [](const std::string&) {};
    platform::VirtualClock clock;
    platform::TimerService timers(clock);
    env.timers = &timers;
    CueDatasProxy cues(env);
    for (auto _ : state) {
        cues.updateCueDatas(text);
        benchmark::DoNotOptimize(cues.ownedIds().size());
    }
}
BENCHMARK(BM_InventoryRebuild200)->Unit(benchmark::kMicrosecond);

}  // namespace
