/*
 * Gives drawing tests a shared hidden GL context and renderer with a black 200 x 200 frame at the
 * start of each test. Both are made once and kept in raw static pointers that nothing here
 * deletes, so they last until the process ends.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"

// One hidden context for the whole program; tests skip with the reason when none can be had.
class GlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A stored reason means an earlier attempt failed, so later suites don't try again.
        if (!ctx && reason.empty()) {
            platform::GlContextOptions o;
            o.width = 200;
            o.height = 200;
            o.visible = false;
            o.multisamples = 0;  // exact edges for pixel checks
            o.vsync = false;
            ctx = platform::GlContext::create(o, &reason).release();
            if (ctx) renderer = new platform::GlRenderer();
        }
    }
    void SetUp() override {
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        ASSERT_TRUE(renderer->ok());
        renderer->begin(200, 200, 200, 200);
        renderer->clear(0x000000);
    }
    // Drops alpha, so expectations can be written as 0xRRGGBB.
    static uint32_t rgb(const platform::PixelImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
    platform::PixelImage frame() { return renderer->readPixels(0, 0, 200, 200); }

    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline std::string reason;
};
