/*
 * Draws flat quad lists and simple 3D scenes with OpenGL ES, and can read the result back as an
 * image. begin fixes the viewport and stage scale; drawQuads then collects quads that share
 * texture, blend, mask and opacity into one vertex batch, and flush sends it. clear, drawScene,
 * readPixels and renderOffscreen flush first to keep the drawing order. Textures and meshes are
 * uploaded on first use and kept on their source objects, tagged with the renderer that made them.
 * Colours are premultiplied from upload until readPixels converts them back.
 */
#include "platform/gfx/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/display/Texture.h"
#include "platform/gfx/Scene3D.h"

namespace platform {

namespace {

// Maps stage units, y down, to clip space, y up. On a 1280 x 720 stage the point (0, 0) gives n =
// (-1, -1) and lands at (-1, 1), the top-left corner. vWorld carries the stage position to the
// mask test.
const char* kVert2D = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uStage;
out vec2 vUv;
out vec4 vColor;
out vec2 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPos;
    vec2 n = aPos / uStage * 2.0 - 1.0;
    gl_Position = vec4(n.x, -n.y, 0.0, 1.0);
}
)";

// Masks are evaluated per pixel instead of with a stencil buffer: the pixel's stage position is
// mapped into each mask's unit square; outside it is dropped, a texture mask scales coverage.
const char* kFrag2D = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vWorld;
uniform sampler2D uTex;
uniform sampler2D uMask0;
uniform sampler2D uMask1;
uniform int uMaskCount;
uniform vec3 uMaskRow0[2];
uniform vec3 uMaskRow1[2];
uniform vec4 uMaskUv[2];
uniform int uMaskTex[2];
out vec4 fragColor;
float maskAt(int i, sampler2D s) {
    vec3 w = vec3(vWorld, 1.0);
    vec2 m = vec2(dot(uMaskRow0[i], w), dot(uMaskRow1[i], w));
    if (m.x < 0.0 || m.y < 0.0 || m.x > 1.0 || m.y > 1.0) return 0.0;
    if (uMaskTex[i] == 1) return texture(s, uMaskUv[i].xy + m * uMaskUv[i].zw).a;
    return 1.0;
}
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (uMaskCount > 0) {
        float k = maskAt(0, uMask0);
        if (uMaskCount > 1) k *= maskAt(1, uMask1);
        if (k <= 0.0) discard;
        c *= k;
    }
    fragColor = c;
}
)";

// The same without masks, for the batches that have none: a software rasteriser runs every
// branch of a shader for every pixel, so the mask code would cost two texture reads a pixel.
const char* kFrag2DPlain = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vWorld;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTex, vUv);
}
)";

const char* kVert3D = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat3 uNormalMat;
out vec2 vUv;
out vec3 vNormal;
void main() {
    vUv = aUv;
    vNormal = uNormalMat * aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Light falls between ambient and ambient plus diffuse: with 0.4 and 0.6, a face turned straight
// to the light gets 1.0 and one turned away 0.4. uAlpha scales all four channels because the
// texture colour is premultiplied.
const char* kFrag3D = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec3 vNormal;
uniform sampler2D uTex;
uniform int uLit;
uniform int uCull;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uDiffuse;
uniform float uAlpha;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    // No depth buffer: a closed solid drops the faces turned away from the camera (+z).
    if (uCull == 1 && n.z > 0.0) discard;
    vec4 c = texture(uTex, vUv);
    if (uLit == 1) {
        float f = uAmbient + uDiffuse * max(dot(n, -uLightDir), 0.0);
        c.rgb *= f * uLightColor;
    }
    fragColor = c * uAlpha;
}
)";

// Returns 0 after logging when the source does not compile; the shader is then already deleted, so
// the caller has nothing to free.
GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "[gfx] shader: %s\n", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        // deleting name 0 is ignored, so this frees whichever of the two did compile
        glDeleteShader(v);
        glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps the attached shaders alive, so deleting them here only marks them to go
    // with it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "[gfx] program: %s\n", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Renderers are numbered so a texture or buffer made by one that is gone (with its context) is
// made again instead of reusing a name that now means something else.
uint64_t g_nextRendererId = 1;
// Id of the newest renderer, or 0 once that one is destroyed. GlTexture and GlBuffers delete their
// GL names only while their owner matches it, so one that outlives its renderer makes no GL call.
uint64_t g_liveRenderer = 0;

// The GPU side of a TextureSource, stored in its gpu member. textureFor creates it and compares
// version with the source to decide on an upload.
class GlTexture final : public TextureGpuData {
  public:
    GLuint name = 0;
    uint64_t version = 0;
    uint64_t owner = 0;
    // Texel rectangles (x0, y0, x1, y1 inclusive) found opaque or not, for the uploaded version.
    struct Coverage {
        int x0, y0, x1, y1;
        bool opaque;
    };
    std::vector<Coverage> coverage;
    // Per texel rectangle: the smallest inset from every side that leaves only opaque texels, -1
    // when there is none worth using.
    struct Inset {
        int x0, y0, x1, y1, inset;
    };
    // Unlike in coverage, x1 and y1 are one past the last texel here.
    std::vector<Inset> insets;
    ~GlTexture() override {
        if (name && owner == g_liveRenderer) glDeleteTextures(1, &name);
    }
};

// Vertex and index buffers of one Geometry3D, filled by drawScene when the geometry is first drawn
// and then reused for as long as the owner matches.
class GlBuffers final : public TextureGpuData {
  public:
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint64_t owner = 0;
    ~GlBuffers() override {
        if (owner != g_liveRenderer) return;
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

// Screen gives source plus target times one minus source: 0.5 over 0.5 becomes 0.75. Add sums the
// two, and other modes fall back to source-over. With opaque set, the source simply replaces the
// target, which is right only where its alpha is 1.
void applyBlend(BlendMode m, bool opaque) {
    if (opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // Colours are premultiplied; the alpha channel always composites source-over so offscreen
    // pictures keep a meaningful coverage.
    switch (m) {
        case BlendMode::Screen:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Add:
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        default:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

// Highest count whose corners fit 16-bit indices: 16384 x 4 = 65536 vertices, the last one being
// 65535.
constexpr int kMaxQuads = 16384;

// Quads at least this large in target pixels that cover with full alpha are drawn without
// blending: the result is the same (one times the source plus zero times the target), and a
// software rasteriser saves reading and blending every sample under them.
constexpr float kOpaqueMinPixels = 64 * 64;

}  // namespace

// Holds the GL names, the stage to viewport mapping and the batch that drawQuads fills and flush
// draws. All pending quads share the one set of batch fields, so a flush must come before any of
// those takes a different value.
struct GlRenderer::Impl {
    GLuint prog2d = 0, prog2dPlain = 0, prog3d = 0;
    GLint uPlainStage = -1, uPlainTex = -1;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLint uStage = -1, uTex = -1, uMask0 = -1, uMask1 = -1, uMaskCount = -1, uMaskRow0 = -1, uMaskRow1 = -1,
          uMaskUv = -1, uMaskTex = -1;
    GLint u3Mvp = -1, u3Normal = -1, u3Tex = -1, u3Lit = -1, u3Cull = -1, u3LightDir = -1, u3LightColor = -1,
          u3Ambient = -1, u3Diffuse = -1, u3Alpha = -1;
    std::shared_ptr<TextureSource> white;
    // Eight floats a vertex: x, y, u, v and premultiplied r, g, b, a; so 32 floats for each
    // pending quad.
    std::vector<float> verts;
    int pending = 0;
    // Borrowed, like batchList: both must stay alive until the batch is flushed.
    TextureSource* batchTex = nullptr;
    BlendMode batchBlend = BlendMode::Normal;
    bool batchOpaque = false;
    // Index into batchList->masks; a negative value means no mask.
    int batchMask = -2;
    const QuadList* batchList = nullptr;
    int pixelW = 0, pixelH = 0;
    // begin keeps both above zero, because drawing divides by them.
    float stageW = 1, stageH = 1;
    // Where the stage is shown: the target rectangle when one is set, else the whole target.
    int tx = 0, ty = 0, tw = 0, th = 0;
    int vpX = 0, vpY = 0, vpW = 0, vpH = 0;  // GL viewport (bottom-left origin)
    // Scissor rectangles (GL pixels) the pending batch is drawn through, none: unclipped.
    std::vector<Rect> bands;
    uint64_t id = 0;
};

// Leaves early when a program fails to link; ok() is then false, and the drawing calls return
// before they use the buffers or the white texture.
GlRenderer::GlRenderer() : _d(std::make_unique<Impl>()) {
    Impl& d = *_d;
    d.id = g_nextRendererId++;
    g_liveRenderer = d.id;
    d.prog2d = link(kVert2D, kFrag2D);
    d.prog2dPlain = link(kVert2D, kFrag2DPlain);
    d.prog3d = link(kVert3D, kFrag3D);
    if (!d.prog2d || !d.prog2dPlain || !d.prog3d) return;
    d.uPlainStage = glGetUniformLocation(d.prog2dPlain, "uStage");
    d.uPlainTex = glGetUniformLocation(d.prog2dPlain, "uTex");
    d.uStage = glGetUniformLocation(d.prog2d, "uStage");
    d.uTex = glGetUniformLocation(d.prog2d, "uTex");
    d.uMask0 = glGetUniformLocation(d.prog2d, "uMask0");
    d.uMask1 = glGetUniformLocation(d.prog2d, "uMask1");
    d.uMaskCount = glGetUniformLocation(d.prog2d, "uMaskCount");
    d.uMaskRow0 = glGetUniformLocation(d.prog2d, "uMaskRow0");
    d.uMaskRow1 = glGetUniformLocation(d.prog2d, "uMaskRow1");
    d.uMaskUv = glGetUniformLocation(d.prog2d, "uMaskUv");
    d.uMaskTex = glGetUniformLocation(d.prog2d, "uMaskTex");
    d.u3Mvp = glGetUniformLocation(d.prog3d, "uMvp");
    d.u3Normal = glGetUniformLocation(d.prog3d, "uNormalMat");
    d.u3Tex = glGetUniformLocation(d.prog3d, "uTex");
    d.u3Lit = glGetUniformLocation(d.prog3d, "uLit");
    d.u3Cull = glGetUniformLocation(d.prog3d, "uCull");
    d.u3LightDir = glGetUniformLocation(d.prog3d, "uLightDir");
    d.u3LightColor = glGetUniformLocation(d.prog3d, "uLightColor");
    d.u3Ambient = glGetUniformLocation(d.prog3d, "uAmbient");
    d.u3Diffuse = glGetUniformLocation(d.prog3d, "uDiffuse");
    d.u3Alpha = glGetUniformLocation(d.prog3d, "uAlpha");

    glGenVertexArrays(1, &d.vao);
    // The vertex array stays bound during the setup below, so it records the index buffer and the
    // attribute layout, and flush only has to bind it.
    glBindVertexArray(d.vao);
    glGenBuffers(1, &d.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    // Storage for a full batch: 16384 quads x 4 vertices x 8 floats x 4 bytes = 2 MiB. flush
    // overwrites it from the start.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads) * 4 * 8 * sizeof(float), nullptr,
                 GL_DYNAMIC_DRAW);
    std::vector<uint16_t> idx;
    idx.reserve(static_cast<size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        // Corners are stored top-left, top-right, bottom-left, bottom-right, so each quad is the
        // triangles 0 1 2 and 1 3 2. Quad 5 uses vertices 20 to 23.
        uint16_t b = static_cast<uint16_t>(q * 4);
        for (uint16_t k :
             {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)})
            idx.push_back(k);
    }
    glGenBuffers(1, &d.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    // One white texel stands in for a missing texture: multiplying by it leaves the vertex colour
    // unchanged.
    uint8_t px[4] = {255, 255, 255, 255};
    d.white = TextureSource::fromRgba(px, 1, 1);
    d.verts.reserve(static_cast<size_t>(kMaxQuads) * 32);
}

GlRenderer::~GlRenderer() {
    Impl& d = *_d;
    // Released while this renderer can still count as live, so that the texture's destructor
    // deletes its GL name; g_liveRenderer is reset last.
    d.white.reset();
    if (d.ibo) glDeleteBuffers(1, &d.ibo);
    if (d.vbo) glDeleteBuffers(1, &d.vbo);
    if (d.vao) glDeleteVertexArrays(1, &d.vao);
    if (d.prog2d) glDeleteProgram(d.prog2d);
    if (d.prog2dPlain) glDeleteProgram(d.prog2dPlain);
    if (d.prog3d) glDeleteProgram(d.prog3d);
    // A newer renderer may have put its own id here, and that must stay.
    if (g_liveRenderer == d.id) g_liveRenderer = 0;
}

bool GlRenderer::ok() const {
    return _d->prog2d && _d->prog2dPlain && _d->prog3d;
}

// Returns the GL name for src, uploading first if it is new or its version has moved on. An upload
// leaves the texture bound to the active unit, while the early return binds nothing, so callers
// choose the unit beforehand and bind the name themselves.
unsigned GlRenderer::textureFor(TextureSource& src) {
    auto* t = dynamic_cast<GlTexture*>(src.gpu.get());
    if (t && t->owner != _d->id) t = nullptr;  // made for a renderer that is gone
    if (t && t->version == src.version()) return t->name;
    bool fresh = !t;
    if (fresh) {
        auto made = std::make_unique<GlTexture>();
        made->owner = _d->id;
        glGenTextures(1, &made->name);
        t = made.get();
        // The source owns the entry from here on; t stays valid because the object itself does not
        // move.
        src.gpu = std::move(made);
    }
    glBindTexture(GL_TEXTURE_2D, t->name);
    GLint filter = src.smoothing ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto& px = src.pixels();
    const int W = src.width(), H = src.height();
    size_t n = static_cast<size_t>(W) * H * 4;
    // Premultiply on the way up so every blend works on premultiplied colour.
    auto premultiply = [&](int x0, int y0, int w, int h) {
        // Takes a w x h block at (x0, y0) and packs its rows tightly. Adding 127 before dividing
        // rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        std::vector<uint8_t> pm(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = px.data() + (static_cast<size_t>(y0 + y) * W + x0) * 4;
            uint8_t* d = pm.data() + static_cast<size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x, s += 4, d += 4) {
                unsigned a = s[3];
                d[0] = static_cast<uint8_t>((s[0] * a + 127) / 255);
                d[1] = static_cast<uint8_t>((s[1] * a + 127) / 255);
                d[2] = static_cast<uint8_t>((s[2] * a + 127) / 255);
                d[3] = static_cast<uint8_t>(a);
            }
        }
        return pm;
    };
    // Read before clearDirty below. A partial upload needs storage from an earlier one, so a fresh
    // texture takes the whole picture whatever the area says.
    int dx = 0, dy = 0, dw = 0, dh = 0;
    src.dirtyArea(dx, dy, dw, dh);
    if (px.size() < n) {
        // Too few bytes for the stated size: only storage is reserved, and its content is
        // unspecified.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else if (!fresh && !src.dirtyAll() && dw > 0 && dh > 0) {
        // Only the area that changed (new glyphs on a page, a stroke on a bitmap).
        auto pm = premultiply(dx, dy, dw, dh);
        glTexSubImage2D(GL_TEXTURE_2D, 0, dx, dy, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, pm.data());
    } else {
        auto pm = premultiply(0, 0, W, H);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, pm.data());
    }
    src.clearDirty();
    t->version = src.version();
    ++_stats.uploads;
    return t->name;
}

// Sets up the mapping from stage units to the target's pixels. Quads already queued are not
// flushed here and would be drawn with the new mapping, so flush before changing it, as
// renderOffscreen does.
void GlRenderer::begin(int pixelW, int pixelH, float stageW, float stageH) {
    Impl& d = *_d;
    d.pixelW = pixelW;
    d.pixelH = pixelH;
    d.stageW = stageW > 0 ? stageW : 1;
    d.stageH = stageH > 0 ? stageH : 1;
    if (d.tw > 0 && d.th > 0) {
        d.vpX = d.tx;
        // GL counts from the bottom: with a target 720 high, a rectangle at y 20 and 600 high
        // starts at 720 - 20 - 600 = 100.
        d.vpY = pixelH - d.ty - d.th;
        d.vpW = d.tw;
        d.vpH = d.th;
    } else {
        d.vpX = d.vpY = 0;
        d.vpW = pixelW;
        d.vpH = pixelH;
    }
    glViewport(d.vpX, d.vpY, d.vpW, d.vpH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
}

// Takes effect at the next begin. An empty size sets both sides to 0, which begin reads as the
// whole target.
void GlRenderer::setTargetRect(int x, int y, int w, int h) {
    Impl& d = *_d;
    d.tx = x;
    d.ty = y;
    d.tw = w > 0 && h > 0 ? w : 0;
    d.th = w > 0 && h > 0 ? h : 0;
}

// Largest centred rectangle with the stage's proportions. A 1280 x 720 stage in 1920 x 1200 pixels
// has k = min(1.5, 1.67) = 1.5, so it becomes 1920 x 1080 at y 60. Extreme proportions still give
// at least one pixel a side.
GlRenderer::Rect GlRenderer::fitRect(int pixelW, int pixelH, float stageW, float stageH) {
    Rect r;
    if (pixelW <= 0 || pixelH <= 0 || stageW <= 0 || stageH <= 0) return r;
    const double k = std::min(pixelW / static_cast<double>(stageW), pixelH / static_cast<double>(stageH));
    r.w = std::max(1, static_cast<int>(std::lround(stageW * k)));
    r.h = std::max(1, static_cast<int>(std::lround(stageH * k)));
    r.x = (pixelW - r.w) / 2;
    r.y = (pixelH - r.h) / 2;
    return r;
}

// The viewport does not limit glClear, so bars outside a target rectangle are cleared as well. The
// colour is premultiplied: red at alpha 0.5 is cleared as (0.5, 0, 0, 0.5).
void GlRenderer::clear(uint32_t rgb, float alpha) {
    flush();
    glClearColor(static_cast<float>((rgb >> 16) & 0xFF) / 255.f * alpha,
                 static_cast<float>((rgb >> 8) & 0xFF) / 255.f * alpha,
                 static_cast<float>(rgb & 0xFF) / 255.f * alpha, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::drawDisplayList(const DisplayObject& root, const Matrix2D& base) {
    _scratch.clear();
    _scratch.build(root, base);
    drawQuads(_scratch);
    flush();  // the list is reused by the next call
}

// Queues the list in order, starting a new batch when shared state changes. The last batch stays
// pending and points to the list and a texture source, so both must outlive the next flush.
void GlRenderer::drawQuads(const QuadList& list) {
    Impl& d = *_d;
    if (!ok()) return;
    // Converts stage area to pixel area: a 1280 x 720 stage shown at 1920 x 1080 gives 1.5 x 1.5 =
    // 2.25, so a 50 x 40 quad counts 4500 pixels and passes the threshold of 4096.
    const float toTarget = static_cast<float>(d.vpW) / d.stageW * static_cast<float>(d.vpH) / d.stageH;
    Rect occ{};
    // -1 when there is none, and then neither comparison with occIndex below can match.
    const int occIndex = findOccluder(list, occ);
    for (size_t i = 0; i < list.quads.size(); ++i) {
        const DrawQuad& q = list.quads[i];
        TextureSource* tex = q.texture ? q.texture : d.white.get();
        // Shoelace over the corners in outline order (top-left, top-right, bottom-right, bottom-left).
        const QuadVertex *p0 = &q.v[0], *p1 = &q.v[1], *p2 = &q.v[3], *p3 = &q.v[2];
        const float area = 0.5f *
                           std::fabs((p0->x * p1->y - p1->x * p0->y) + (p1->x * p2->y - p2->x * p1->y) +
                                     (p2->x * p3->y - p3->x * p2->y) + (p3->x * p0->y - p0->x * p3->y)) *
                           toTarget;
        // coversOpaque comes last, as it may scan texels. A masked quad is excluded because the
        // mask scales its coverage.
        const bool opaque = area >= kOpaqueMinPixels && q.a >= 1.f && q.mask < 0 &&
                            q.blend == BlendMode::Normal && coversOpaque(*tex, q);
        if (static_cast<int>(i) == occIndex) {
            // The occluder itself: blended round its edge, written straight over its opaque middle.
            flush();
            // The two passes share no pixel: the first is clipped to the viewport less occ, the
            // second to occ. Each flush uses up the bands, so they are set again for each pass.
            for (bool middle : {false, true}) {
                if (middle)
                    d.bands.assign(1, occ);
                else
                    bandsAround(occ);
                d.batchTex = tex, d.batchBlend = q.blend, d.batchOpaque = opaque || middle,
                d.batchMask = q.mask, d.batchList = &list;
                const float a = q.a;
                for (const QuadVertex& v : q.v)
                    d.verts.insert(d.verts.end(), {v.x, v.y, v.u, v.v, q.r * a, q.g * a, q.b * a, a});
                d.pending = 1;
                flush();
            }
            ++_stats.quads;
            _stats.fillPixels += area;
            continue;
        }
        if (static_cast<int>(i) < occIndex && area >= kOpaqueMinPixels && cullUnder(q, occ)) {
            // Drawn alone, around the occluder that will cover its middle.
            flush();
            std::vector<Rect> bands = std::move(d.bands);
            d.batchTex = tex, d.batchBlend = q.blend, d.batchOpaque = opaque, d.batchMask = q.mask,
            d.batchList = &list;
            const float a = q.a;
            for (const QuadVertex& v : q.v)
                d.verts.insert(d.verts.end(), {v.x, v.y, v.u, v.v, q.r * a, q.g * a, q.b * a, a});
            d.pending = 1;
            ++_stats.quads;
            _stats.fillPixels += area;
            d.bands = std::move(bands);
            flush();
            continue;
        }
        // One draw call has a single texture, blend state and mask. The list counts too, since a
        // mask index means something only within its own list, and kMaxQuads is what the buffers
        // can hold.
        if (d.pending > 0 && (tex != d.batchTex || q.blend != d.batchBlend || q.mask != d.batchMask ||
                              opaque != d.batchOpaque || &list != d.batchList || d.pending >= kMaxQuads)) {
            flush();
        }
        d.batchTex = tex;
        d.batchBlend = q.blend;
        d.batchOpaque = opaque;
        d.batchMask = q.mask;
        d.batchList = &list;
        float a = q.a;
        // The shader multiplies this with a premultiplied texel, so the vertex colour has to be
        // premultiplied too.
        float col[4] = {q.r * a, q.g * a, q.b * a, a};
        for (const QuadVertex& v : q.v) {
            d.verts.insert(d.verts.end(), {v.x, v.y, v.u, v.v, col[0], col[1], col[2], col[3]});
        }
        ++d.pending;
        ++_stats.quads;
        _stats.fillPixels += area;
    }
}

// Tells whether every texel the quad may sample has alpha 255. The range is the bounding box of
// its texture coordinates, widened by one texel: with a width of 100 and u from 0.25 to 0.5 it is
// columns 24 to 51, inclusive.
bool GlRenderer::coversOpaque(TextureSource& src, const DrawQuad& q) {
    const int W = src.width(), H = src.height();
    const auto& px = src.pixels();
    // Without the full pixel data opacity cannot be known, so blending is kept.
    if (W <= 0 || H <= 0 || px.size() < static_cast<size_t>(W) * H * 4) return false;
    textureFor(src);  // the coverage kept belongs to the uploaded version
    auto* t = dynamic_cast<GlTexture*>(src.gpu.get());
    if (!t) return false;
    if (t->version != src.version()) t->coverage.clear(), t->insets.clear();
    float u0 = q.v[0].u, u1 = u0, v0 = q.v[0].v, v1 = v0;
    for (const QuadVertex& v : q.v) {
        u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
        v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
    }
    // Every texel a filtered sample inside the quad can reach: one beyond the edges.
    const int x0 = std::clamp(static_cast<int>(std::floor(u0 * W)) - 1, 0, W - 1),
              x1 = std::clamp(static_cast<int>(std::ceil(u1 * W)) + 1, 0, W - 1),
              y0 = std::clamp(static_cast<int>(std::floor(v0 * H)) - 1, 0, H - 1),
              y1 = std::clamp(static_cast<int>(std::ceil(v1 * H)) + 1, 0, H - 1);
    for (const auto& c : t->coverage) {
        if (c.x0 == x0 && c.y0 == y0 && c.x1 == x1 && c.y1 == y1) return c.opaque;
    }
    bool opaque = true;
    for (int y = y0; y <= y1 && opaque; ++y) {
        const uint8_t* row = px.data() + (static_cast<size_t>(y) * W + x0) * 4 + 3;
        for (int x = x0; x <= x1; ++x, row += 4) {
            if (*row != 255) {
                opaque = false;
                break;
            }
        }
    }
    if (t->coverage.size() >= 64) t->coverage.clear();  // a source drawn in ever new parts
    t->coverage.push_back({x0, y0, x1, y1, opaque});
    return opaque;
}

namespace {

// The quad's corners in target pixels (GL, bottom-left origin) when it is an upright rectangle.
bool uprightRect(const DrawQuad& q, float sx, float sy, float ox, float oy, float& x0, float& y0, float& x1,
                 float& y1) {
    // Tolerance in stage units, so rounding in a transform does not disqualify a quad. Mirrored
    // quads pass, quarter turns do not.
    constexpr float eps = 1e-3f;
    const QuadVertex &a = q.v[0], &b = q.v[1], &c = q.v[2], &e = q.v[3];
    if (std::fabs(a.y - b.y) > eps || std::fabs(c.y - e.y) > eps || std::fabs(a.x - c.x) > eps ||
        std::fabs(b.x - e.x) > eps)
        return false;
    x0 = ox + std::min(a.x, b.x) * sx, x1 = ox + std::max(a.x, b.x) * sx;
    // Stage y grows downwards and GL y upwards, so the largest stage y gives the lowest edge. With
    // oy 720 and scale 1, stage rows 100 to 300 become 420 to 620.
    y0 = oy - std::max(a.y, c.y) * sy, y1 = oy - std::min(a.y, c.y) * sy;
    return true;
}

}  // namespace

// Finds the quad with the largest pixel rectangle covered by opaque texels, and returns its index
// or -1. Full alpha, no mask and normal blending are required, since otherwise what lies below
// would show through. The rectangle is in GL pixels and may reach past the viewport; bandsAround
// and cullUnder limit it.
int GlRenderer::findOccluder(const QuadList& list, Rect& out) {
    Impl& d = *_d;
    const float sx = static_cast<float>(d.vpW) / d.stageW, sy = static_cast<float>(d.vpH) / d.stageH;
    const float ox = static_cast<float>(d.vpX), oy = static_cast<float>(d.vpY + d.vpH);
    int best = -1;
    long long bestArea = 0;
    for (size_t i = 0; i < list.quads.size(); ++i) {
        const DrawQuad& q = list.quads[i];
        if (q.a < 1.f || q.mask >= 0 || q.blend != BlendMode::Normal) continue;
        float x0, y0, x1, y1;
        // Asks for 4 x 4096 = 16384 pixels, for instance 128 x 128, before any texel is looked at.
        if (!uprightRect(q, sx, sy, ox, oy, x0, y0, x1, y1) || (x1 - x0) * (y1 - y0) < 4 * kOpaqueMinPixels)
            continue;
        TextureSource* tex = q.texture ? q.texture : d.white.get();
        float u0, v0, u1, v1;
        int insetX0, insetY0, insetX1, insetY1;
        if (!opaqueInset(*tex, q, u0, v0, u1, v1, insetX0, insetY0, insetX1, insetY1)) continue;
        // Texel edges to target pixels along the quad (either may run backwards), and only the
        // pixels wholly inside: every sample of them is covered by opaque texels.
        const float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
        // Linear map from a texel column to stage x: a quad from x 0 to 200 showing u 0 to 1 of a
        // picture 100 texels wide puts column 10 at 20.
        const auto mapX = [&](float tx) {
            const float ua = q.v[0].u, ub = q.v[1].u;
            return q.v[0].x + (tx / W - ua) / (ub - ua) * (q.v[1].x - q.v[0].x);
        };
        const auto mapY = [&](float ty) {
            const float va = q.v[0].v, vb = q.v[2].v;
            return q.v[0].y + (ty / H - va) / (vb - va) * (q.v[2].y - q.v[0].y);
        };
        // Equal coordinates at both ends would divide by zero in the maps, so this stands before
        // their first use.
        if (q.v[1].u == q.v[0].u || q.v[2].v == q.v[0].v) continue;
        const float ax = mapX(static_cast<float>(insetX0)), bx = mapX(static_cast<float>(insetX1));
        const float ay = mapY(static_cast<float>(insetY0)), by = mapY(static_cast<float>(insetY1));
        // Rounds inwards: edges at 10.3 and 200.8 give pixels 11 to 200, a width of 189.
        const int px0 = static_cast<int>(std::ceil(ox + std::min(ax, bx) * sx)),
                  px1 = static_cast<int>(std::floor(ox + std::max(ax, bx) * sx));
        const int py0 = static_cast<int>(std::ceil(oy - std::max(ay, by) * sy)),
                  py1 = static_cast<int>(std::floor(oy - std::min(ay, by) * sy));
        const long long areaPx = static_cast<long long>(px1 - px0) * (py1 - py0);
        // Equal areas keep the earlier quad. Strips under 64 pixels either way are passed over.
        if (px1 - px0 < 64 || py1 - py0 < 64 || areaPx <= bestArea) continue;
        best = static_cast<int>(i);
        bestArea = areaPx;
        out = {px0, py0, px1 - px0, py1 - py0};
    }
    return best;
}

// Decides whether the occluder hides enough of this quad, and if so loads the bands around it into
// d.bands; on false the bands are untouched. The overlap uses the quad's bounding box: 100 x 50
// pixels (5000) are enough, 60 x 60 (3600) are not.
bool GlRenderer::cullUnder(const DrawQuad& q, const Rect& occ) {
    Impl& d = *_d;
    // Only the target's part that the viewport shows, less the occluder.
    const int vx0 = d.vpX, vy0 = d.vpY, vx1 = d.vpX + d.vpW, vy1 = d.vpY + d.vpH;
    const int ox0 = std::max(occ.x, vx0), oy0 = std::max(occ.y, vy0), ox1 = std::min(occ.x + occ.w, vx1),
              oy1 = std::min(occ.y + occ.h, vy1);
    if (ox1 <= ox0 || oy1 <= oy0) return false;
    float qx0 = 1e30f, qy0 = 1e30f, qx1 = -1e30f, qy1 = -1e30f;
    const float sx = static_cast<float>(d.vpW) / d.stageW, sy = static_cast<float>(d.vpH) / d.stageH;
    for (const QuadVertex& v : q.v) {
        const float x = static_cast<float>(d.vpX) + v.x * sx,
                    y = static_cast<float>(d.vpY + d.vpH) - v.y * sy;
        qx0 = std::min(qx0, x), qx1 = std::max(qx1, x), qy0 = std::min(qy0, y), qy1 = std::max(qy1, y);
    }
    // Worth it only when the occluder hides a good part of the quad.
    const float hidden =
        static_cast<float>(std::max(0.f, std::min(qx1, float(ox1)) - std::max(qx0, float(ox0)))) *
        std::max(0.f, std::min(qy1, float(oy1)) - std::max(qy0, float(oy0)));
    if (hidden < kOpaqueMinPixels) return false;
    bandsAround(occ);
    return true;
}

// Splits the viewport minus occ into up to four rectangles that do not overlap. For an 800 x 600
// viewport and occ at (100, 100) of 600 x 400: above (0, 500, 800, 100), below (0, 0, 800, 100),
// left (0, 100, 100, 400), right (700, 100, 100, 400).
void GlRenderer::bandsAround(const Rect& occ) {
    Impl& d = *_d;
    const int vx0 = d.vpX, vy0 = d.vpY, vx1 = d.vpX + d.vpW, vy1 = d.vpY + d.vpH;
    const int ox0 = std::clamp(occ.x, vx0, vx1), oy0 = std::clamp(occ.y, vy0, vy1),
              ox1 = std::clamp(occ.x + occ.w, vx0, vx1), oy1 = std::clamp(occ.y + occ.h, vy0, vy1);
    d.bands.clear();
    const auto add = [&](int x0, int y0, int x1, int y1) {
        if (x1 > x0 && y1 > y0) d.bands.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    add(vx0, oy1, vx1, vy1);                               // above
    add(vx0, vy0, vx1, oy0);                               // below
    add(vx0, oy0, ox0, oy1);                               // left
    add(ox1, oy0, vx1, oy1);                               // right
    // An empty list would tell flush to draw unclipped, hence the rectangle without area.
    if (d.bands.empty()) d.bands.push_back({0, 0, 0, 0});  // wholly hidden: nothing drawn
}

// Finds how far the shown part of the texture must be trimmed on all sides to leave only alpha
// 255, and returns the trimmed texel edges in x0 to y1, the upper ones exclusive.
bool GlRenderer::opaqueInset(TextureSource& src, const DrawQuad& q, float& u0, float& v0, float& u1,
                             float& v1, int& x0, int& y0, int& x1, int& y1) {
    const int W = src.width(), H = src.height();
    const auto& px = src.pixels();
    if (W <= 0 || H <= 0 || px.size() < static_cast<size_t>(W) * H * 4) return false;
    textureFor(src);
    auto* t = dynamic_cast<GlTexture*>(src.gpu.get());
    if (!t) return false;
    if (t->version != src.version()) t->coverage.clear(), t->insets.clear();
    u0 = std::min(q.v[0].u, q.v[3].u), u1 = std::max(q.v[0].u, q.v[3].u);
    v0 = std::min(q.v[0].v, q.v[3].v), v1 = std::max(q.v[0].v, q.v[3].v);
    // The texels the quad shows, whole.
    const int rx0 = std::clamp(static_cast<int>(std::ceil(u0 * W)), 0, W),
              rx1 = std::clamp(static_cast<int>(std::floor(u1 * W)), 0, W),
              ry0 = std::clamp(static_cast<int>(std::ceil(v0 * H)), 0, H),
              ry1 = std::clamp(static_cast<int>(std::floor(v1 * H)), 0, H);
    // Fewer than 8 texels either way are not searched, which also rules out the 1 x 1 white
    // texture.
    if (rx1 - rx0 < 8 || ry1 - ry0 < 8) return false;
    int inset = -1;
    bool found = false;
    for (const auto& c : t->insets) {
        if (c.x0 == rx0 && c.y0 == ry0 && c.x1 == rx1 && c.y1 == ry1) {
            inset = c.inset;
            found = true;
            break;
        }
    }
    if (!found) {
        const auto opaqueIn = [&](int k) {
            for (int y = ry0 + k; y < ry1 - k; ++y) {
                const uint8_t* a = px.data() + (static_cast<size_t>(y) * W + rx0 + k) * 4 + 3;
                for (int x = rx0 + k; x < rx1 - k; ++x, a += 4)
                    if (*a != 255) return false;
            }
            return true;
        };
        // Smallest inset (opaque insets nest, so a search halves) up to a quarter of the short side.
        int lo = 0, hi = std::min(rx1 - rx0, ry1 - ry0) / 4;
        // If even the largest inset leaves a texel below 255, inset stays -1, and that answer is
        // stored as well.
        if (opaqueIn(hi)) {
            // With hi 10 and a region that is opaque from inset 3 on, it tries 5, 2, 4 and 3 and
            // settles on 3.
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (opaqueIn(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            inset = lo;
        }
        if (t->insets.size() >= 64) t->insets.clear();
        t->insets.push_back({rx0, ry0, rx1, ry1, inset});
    }
    if (inset < 0) return false;
    // One texel more, for the filter's reach past the opaque texels.
    x0 = rx0 + inset + 1, x1 = rx1 - inset - 1, y0 = ry0 + inset + 1, y1 = ry1 - inset - 1;
    return x1 > x0 && y1 > y0;
}

// Draws the pending batch and leaves it empty. Without pending quads, or when a program is
// missing, it only resets the batch. Drawing uses up the bands, so the next batch is unclipped
// unless new ones are set.
void GlRenderer::flush() {
    Impl& d = *_d;
    if (d.pending == 0 || !ok()) {
        d.verts.clear();
        d.pending = 0;
        return;
    }
    const QuadList* list = d.batchList;
    const bool masked = list && d.batchMask >= 0 && d.batchMask < static_cast<int>(list->masks.size());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureFor(*d.batchTex));
    if (!masked) {
        glUseProgram(d.prog2dPlain);
        glUniform2f(d.uPlainStage, d.stageW, d.stageH);
        glUniform1i(d.uPlainTex, 0);
    } else {
        glUseProgram(d.prog2d);
        glUniform2f(d.uStage, d.stageW, d.stageH);
        glUniform1i(d.uTex, 0);
        glUniform1i(d.uMask0, 1);
        glUniform1i(d.uMask1, 2);
        // Up to two nested masks: the quad's own and its parent.
        int count = 0;
        float row0[6] = {}, row1[6] = {}, uv[8] = {};
        int hasTex[2] = {0, 0};
        // Walks from the innermost mask outwards; the shader multiplies the coverage of the two.
        for (int m = d.batchMask; m >= 0 && m < static_cast<int>(list->masks.size()) && count < 2;
             m = list->masks[static_cast<size_t>(m)].parent) {
            const DrawMask& dm = list->masks[static_cast<size_t>(m)];
            const Matrix2D& w = dm.worldToUnit;
            // Each row is dotted with (x, y, 1) in the shader. An upright mask from x 100 to 150
            // has a = 0.02 and tx = -2, so stage x 125 gives 0.5, its middle.
            row0[count * 3] = w.a, row0[count * 3 + 1] = w.c, row0[count * 3 + 2] = w.tx;
            row1[count * 3] = w.b, row1[count * 3 + 1] = w.d, row1[count * 3 + 2] = w.ty;
            uv[count * 4] = dm.uv.x, uv[count * 4 + 1] = dm.uv.y, uv[count * 4 + 2] = dm.uv.width,
                       uv[count * 4 + 3] = dm.uv.height;
            // Chosen before textureFor, which binds to the active unit when it uploads.
            glActiveTexture(GL_TEXTURE1 + count);
            if (dm.texture) {
                hasTex[count] = 1;
                glBindTexture(GL_TEXTURE_2D, textureFor(*dm.texture));
            } else {
                glBindTexture(GL_TEXTURE_2D, textureFor(*d.white));
            }
            ++count;
        }
        // Both mask samplers get a texture even when only one mask is in use.
        for (int k = count; k < 2; ++k) {
            glActiveTexture(GL_TEXTURE1 + k);
            glBindTexture(GL_TEXTURE_2D, textureFor(*d.white));
        }
        // Unit 0 becomes active again, so that uploads made between flushes do not bind over a
        // mask unit.
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(d.uMaskCount, count);
        glUniform3fv(d.uMaskRow0, 2, row0);
        glUniform3fv(d.uMaskRow1, 2, row1);
        glUniform4fv(d.uMaskUv, 2, uv);
        glUniform1iv(d.uMaskTex, 2, hasTex);
    }
    applyBlend(d.batchBlend, d.batchOpaque);
    glBindVertexArray(d.vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    // verts holds 32 floats for each pending quad, so a batch of at most kMaxQuads fits the
    // storage set aside.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(d.verts.size() * sizeof(float)),
                    d.verts.data());
    if (d.bands.empty()) {
        glDrawElements(GL_TRIANGLES, d.pending * 6, GL_UNSIGNED_SHORT, nullptr);
        ++_stats.drawCalls;
    } else {
        // Only the parts of the target that the list's occluder leaves uncovered.
        glEnable(GL_SCISSOR_TEST);
        for (const Rect& b : d.bands) {
            glScissor(b.x, b.y, b.w, b.h);
            glDrawElements(GL_TRIANGLES, d.pending * 6, GL_UNSIGNED_SHORT, nullptr);
            ++_stats.drawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        d.bands.clear();
    }
    glBindVertexArray(0);
    d.verts.clear();
    d.pending = 0;
}

namespace {

// An affine transform whose fourth row is implied as 0 0 0 1.
struct Affine3 {
    // 3x4 row-major: rotation/scale part and translation.
    double m[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // The product applies o first and then this transform. Only the last column adds this one's
    // translation, because o's implied fourth row is 1 there and 0 elsewhere.
    Affine3 operator*(const Affine3& o) const {
        Affine3 r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                double s = j == 3 ? m[i * 4 + 3] : 0;
                for (int k = 0; k < 3; ++k) s += m[i * 4 + k] * o.m[k * 4 + j];
                r.m[i * 4 + j] = s;
            }
        }
        return r;
    }
};

// Scale, then rotation, then translation: scaling the columns of the orientation acts on the
// object's own axes.
Affine3 localOf(const Object3D& o) {
    Affine3 a;
    for (int i = 0; i < 3; ++i) {
        a.m[i * 4 + 0] = o.orientation.at(i, 0) * o.scale.x;
        a.m[i * 4 + 1] = o.orientation.at(i, 1) * o.scale.y;
        a.m[i * 4 + 2] = o.orientation.at(i, 2) * o.scale.z;
    }
    a.m[3] = o.position.x;
    a.m[7] = o.position.y;
    a.m[11] = o.position.z;
    return a;
}

}  // namespace

// Draws the visible meshes of a scene into a rectangle given in stage units, then puts the stage
// viewport back. An invisible object hides its children as well.
void GlRenderer::drawScene(const Scene3D& scene, const Camera3D& cam, float vx, float vy, float vw,
                           float vh) {
    Impl& d = *_d;
    if (!ok() || vw <= 0 || vh <= 0) return;
    // Queued quads belong below the scene and need the stage viewport, which changes next.
    flush();
    float sx = static_cast<float>(d.vpW) / d.stageW, sy = static_cast<float>(d.vpH) / d.stageH;
    GLint px = d.vpX + static_cast<GLint>(std::lround(vx * sx)),
          pw = static_cast<GLint>(std::lround(vw * sx));
    GLint ph = static_cast<GLint>(std::lround(vh * sy));
    // vy counts from the top, hence the subtraction: viewport height 720, vy 100 and vh 200 at
    // scale 1 start at 420.
    GLint py = d.vpY + d.vpH - static_cast<GLint>(std::lround(vy * sy)) - ph;
    glViewport(px, py, pw, ph);
    glUseProgram(d.prog3d);
    glUniform1i(d.u3Tex, 0);
    Vector3D L = scene.light.direction.normalized();
    glUniform3f(d.u3LightDir, static_cast<float>(L.x), static_cast<float>(L.y), static_cast<float>(L.z));
    uint32_t lc = scene.light.color;
    glUniform3f(d.u3LightColor, static_cast<float>((lc >> 16) & 0xFF) / 255.f,
                static_cast<float>((lc >> 8) & 0xFF) / 255.f, static_cast<float>(lc & 0xFF) / 255.f);
    glUniform1f(d.u3Ambient, static_cast<float>(scene.light.ambient));
    glUniform1f(d.u3Diffuse, static_cast<float>(scene.light.diffuse));

    // Camera as an affine map to normalised device x, y; z is dropped (no depth buffer).
    double aspect = static_cast<double>(vw) / vh;
    // The scene is turned against the camera's roll, so a camera rolled one way shows the world
    // rolled the other.
    double r = -cam.roll * 3.14159265358979323846 / 180.0, cr = std::cos(r), sr = std::sin(r);
    // projectionHeight spans the full height: with 10 and a rectangle twice as wide as high, halfH
    // is 5 and halfW 10, so without roll a point 10 to the right of the camera lands on the edge.
    double halfH = cam.projectionHeight / 2, halfW = halfH * aspect;
    Affine3 proj;
    const double cx = cam.position.x, cy = cam.position.y;
    // Each row subtracts the camera position, rotates and divides by the half size. The third row
    // is zero, so each vertex gets depth 0.
    double pm[12] = {cr / halfW, -sr / halfW, 0, (-cr * cx + sr * cy) / halfW,
                     sr / halfH, cr / halfH,  0, (-sr * cx - cr * cy) / halfH,
                     0,          0,           0, 0};
    std::memcpy(proj.m, pm, sizeof pm);

    glActiveTexture(GL_TEXTURE0);
    // Depth-first in child order: the order given is the drawing order.
    std::function<void(const Object3D&, const Affine3&, const Matrix3x3&)> visit =
        [&](const Object3D& o, const Affine3& parent, const Matrix3x3& parentRot) {
            if (!o.visible) return;
            Affine3 world = parent * localOf(o);
            // Kept apart from world and without scale, because normals should only be turned.
            Matrix3x3 rot = parentRot * o.orientation;
            if (auto* mesh = dynamic_cast<const Mesh3D*>(&o); mesh && mesh->geometry) {
                Geometry3D& g = *mesh->geometry;
                auto* buf = dynamic_cast<GlBuffers*>(g.gpu.get());
                if (buf && buf->owner != d.id) buf = nullptr;
                if (!buf) {
                    auto fresh = std::make_unique<GlBuffers>();
                    fresh->owner = d.id;
                    glGenVertexArrays(1, &fresh->vao);
                    glBindVertexArray(fresh->vao);
                    glGenBuffers(1, &fresh->vbo);
                    glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
                    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(float)),
                                 g.vertices.data(), GL_STATIC_DRAW);
                    glGenBuffers(1, &fresh->ibo);
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
                    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                 static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)),
                                 g.indices.data(), GL_STATIC_DRAW);
                    // Vertices are eight floats: position, normal, then texture coordinates at
                    // offsets 0, 3 and 6.
                    const GLsizei st = 8 * sizeof(float);
                    glEnableVertexAttribArray(0);
                    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, nullptr);
                    glEnableVertexAttribArray(1);
                    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st,
                                          reinterpret_cast<void*>(3 * sizeof(float)));
                    glEnableVertexAttribArray(2);
                    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, st,
                                          reinterpret_cast<void*>(6 * sizeof(float)));
                    fresh->count = static_cast<GLsizei>(g.indices.size());
                    buf = fresh.get();
                    // The geometry owns the buffers from here on; buf still points to the same
                    // object.
                    g.gpu = std::move(fresh);
                }
                Affine3 mvp = proj * world;
                float m4[16] = {};  // column-major
                for (int row = 0; row < 3; ++row) {
                    for (int col = 0; col < 4; ++col)
                        m4[col * 4 + row] = static_cast<float>(mvp.m[row * 4 + col]);
                }
                // With a fourth row of 0 0 0 1, w stays 1 and the projection is parallel.
                m4[15] = 1;
                glUniformMatrix4fv(d.u3Mvp, 1, GL_FALSE, m4);
                float n3[9];
                for (int row = 0; row < 3; ++row) {
                    for (int col = 0; col < 3; ++col)
                        n3[col * 3 + row] = static_cast<float>(rot.at(row, col));
                }
                glUniformMatrix3fv(d.u3Normal, 1, GL_FALSE, n3);
                const Material3D& mat = mesh->material;
                // An untextured material samples the white texel, so only light and alpha show.
                TextureSource* ts = mat.texture && *mat.texture ? mat.texture->source().get() : d.white.get();
                glBindTexture(GL_TEXTURE_2D, textureFor(*ts));
                glUniform1i(d.u3Lit, mat.lit ? 1 : 0);
                glUniform1i(d.u3Cull, g.closed ? 1 : 0);
                glUniform1f(d.u3Alpha, static_cast<float>(std::clamp(mat.alpha, 0.0, 1.0)));
                // Decided from the material alone; the texels are not checked here.
                bool opaque = mat.blendMode == BlendMode::Normal && !mat.alphaBlending && mat.alpha >= 1;
                applyBlend(mat.blendMode, opaque);
                glBindVertexArray(buf->vao);
                glDrawElements(GL_TRIANGLES, buf->count, GL_UNSIGNED_INT, nullptr);
                ++_stats.drawCalls;
            }
            for (auto& c : o.children()) visit(*c, world, rot);
        };
    visit(scene.root, Affine3{}, Matrix3x3{});
    glBindVertexArray(0);
    // flush relies on the viewport set by begin and does not set it again.
    glViewport(d.vpX, d.vpY, d.vpW, d.vpH);
}

// Reads a rectangle given from the top left and returns straight-alpha pixels, top row first. An
// empty size gives an empty image.
PixelImage GlRenderer::readPixels(int x, int y, int w, int h) {
    Impl& d = *_d;
    flush();
    PixelImage img;
    if (w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL wants the bottom edge: target height 100, y 10 and h 20 give 70.
    glReadPixels(x, d.pixelH - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int r = 0; r < h; ++r) {
        std::memcpy(img.rgba.data() + static_cast<size_t>(r) * row,
                    raw.data() + static_cast<size_t>(h - 1 - r) * row, row);
    }
    // Back to straight alpha.
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        unsigned a = img.rgba[i + 3];
        // Alpha 0 would divide by zero, and 255 needs no change. Otherwise 64 at alpha 128 becomes
        // (16320 + 64) / 128 = 128.
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k)
            img.rgba[i + k] = static_cast<uint8_t>(std::min(255u, (img.rgba[i + k] * 255u + a / 2) / a));
    }
    return img;
}

// One stage unit is one pixel here, since renderOffscreen passes w and h for both sizes. The top
// byte of clearArgb is the alpha.
PixelImage GlRenderer::renderToImage(const DisplayObject& root, int w, int h, uint32_t clearArgb,
                                     const Matrix2D& base) {
    return renderOffscreen(w, h, [&] {
        float a = static_cast<float>((clearArgb >> 24) & 0xFF) / 255.f;
        clear(clearArgb & 0xFFFFFF, a);
        drawDisplayList(root, base);
    });
}

// Runs draw against a temporary texture and returns its pixels, or an empty image if the target is
// incomplete. The framebuffer binding, sizes and target rectangle are kept in locals and restored,
// so the caller can go on drawing and calls may nest.
PixelImage GlRenderer::renderOffscreen(int w, int h, const std::function<void()>& draw) {
    Impl& d = *_d;
    PixelImage out;
    if (w <= 0 || h <= 0 || !ok()) return out;
    flush();
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    int savedW = d.pixelW, savedH = d.pixelH;
    float savedSW = d.stageW, savedSH = d.stageH;
    const int savedTarget[4] = {d.tx, d.ty, d.tw, d.th};
    d.tw = d.th = 0;  // an offscreen picture is the whole of its target
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        begin(w, h, static_cast<float>(w), static_cast<float>(h));
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (draw) draw();
        // readPixels flushes first, so a batch that draw left pending is included.
        out = readPixels(0, 0, w, h);
    } else {
        std::fprintf(stderr, "[gfx] offscreen target %dx%d incomplete\n", w, h);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    d.tx = savedTarget[0];
    d.ty = savedTarget[1];
    d.tw = savedTarget[2];
    d.th = savedTarget[3];
    // Runs after the target rectangle is back, because begin derives the viewport from it.
    begin(savedW, savedH, savedSW, savedSH);
    return out;
}

}  // namespace platform
