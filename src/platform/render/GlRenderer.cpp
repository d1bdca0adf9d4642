/*
 * Draws a frame's cameras and then its UI with OpenGL 3.3, keeping GPU copies of meshes, textures
 * and render targets in caches keyed by id. For each camera, render picks a framebuffer and
 * viewport, clears it, has drawScene draw the meshes, lines and particles, and runs the camera's
 * hook if it has one; the hook can call blit. Rectangles and quads become SpriteVertex lists that
 * go through drawSprites, while meshes go through instanced calls that share one instance buffer.
 * GL state carries over from step to step, so the order of binds, masks and uniforms matters. The
 * calls need the GL context current.
 */
#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace eng {

namespace {

// The first frame draws everything with the mesh program: meshes, and sprites (lines, particles,
// the sky, blits and the UI) with an identity model, unlit and without fog. A software rasteriser
// builds a triangle set-up routine for each distinct set of shader inputs at its first draw
// (milliseconds each, and never cached), so a second program would cost the first frame one
// more. From the second frame sprites have their own program (kSpriteVertex), whose pixels
// are the same and cost a software rasteriser far less than the mesh shader's.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColour;
uniform mat4 uViewProj;
uniform vec3 uEye;
// Three inputs for the rasteriser, not four: the normal and the eye's offset carry the texture
// coordinates in their last components (a software rasteriser's set-up code grows with each).
out vec4 vNormalU;
// From the eye to the point: linear across a triangle, so its length is exact per pixel.
out vec4 vFromEyeV;
out vec4 vColour;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    // Normals through the cofactor matrix: the inverse transpose up to scale, and still right
    // when a scale of 0 (a squash animation) leaves the matrix without an inverse.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormalU = vec4((determinant(m) < 0.0 ? -1.0 : 1.0) * (cof * aNormal), aUv.x);
    vColour = iColour;
    vec4 world = model * vec4(aPos, 1.0);
    vFromEyeV = vec4(world.xyz - uEye, aUv.y);
    gl_Position = uViewProj * world;
}
)";

// Light multiplies the colour before fog is mixed in, so the fog colour itself is never shaded,
// and neither step touches alpha. A normal of length zero becomes straight up, because normalising
// it would give no usable direction. With fog from 20 to 80, a point 50 away gets (50 - 20) / 60 =
// 0.5 of the fog colour.
const char* kFragment = R"(#version 330 core
in vec4 vNormalU;
in vec4 vFromEyeV;
in vec4 vColour;
uniform sampler2D uTex;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform int uLit;
// start, 1 / (end - start), on (1) or off (0)
uniform vec3 uFog;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
    vec4 c = texture(uTex, vec2(vNormalU.w, vFromEyeV.w)) * vColour;
    if (uLit == 1) {
        vec3 n = length(vNormalU.xyz) > 0.0 ? normalize(vNormalU.xyz) : vec3(0.0, 1.0, 0.0);
        float d = max(dot(n, uToLight), 0.0);
        c.rgb *= uAmbient + uLightColour * d;
    }
    if (uFog.z > 0.0) {
        float f = clamp((length(vFromEyeV.xyz) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
        c.rgb = mix(c.rgb, uFogColour, f);
    }
    fragColour = c;
}
)";

// The sprite VAO's attribute places are the mesh program's, so one VAO serves both programs.
const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 7) in vec4 aColour;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// The same product as the mesh shader gives with uLit 0 and fog off. The two must stay equal,
// since either program may draw the sprites.
const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTex;
out vec4 fragColour;
void main() { fragColour = texture(uTex, vUv) * vColour; }
)";

// Nine packed floats: position, texture coordinates, colour. GlRenderer::create sets the attribute
// offsets by hand (0, 3 and 5 floats), so a change of order or size here needs one there.
struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

// What varies between the copies in one instanced call. Read as five vec4 at locations 3 to 7: the
// four matrix columns, then the colour, 80 bytes in all.
struct Instance {
    float model[16];
    float colour[4];
};

// Returns 0 on failure, with the driver's log in error and the shader object already deleted; a
// log longer than the buffer is cut short.
GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two sources, or returns 0 with the reason in error and nothing left
// allocated. On success error is left as it was.
GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v)
        return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program. So nothing
    // has to remember the two shaders, whether linking worked or not.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLint filterOf(FilterMode m) { return m == FilterMode::Point ? GL_NEAREST : GL_LINEAR; }

struct PixelRect {
    int x = 0, y = 0, w = 1, h = 1;
};

// Rounds the edges rather than the size, so viewports that share an edge meet without a gap or
// overlap. Two halves of a 101 pixel width: the shared edge 50.5 rounds to 51, giving 0..51 and
// 51..101. The size is at least 1, which keeps the aspect computed from it finite.
PixelRect toPixels(const ViewRect& r, int width, int height) {
    int x0 = static_cast<int>(std::lround(r.x * static_cast<float>(width)));
    int y0 = static_cast<int>(std::lround(r.y * static_cast<float>(height)));
    int x1 = static_cast<int>(std::lround((r.x + r.width) * static_cast<float>(width)));
    int y1 = static_cast<int>(std::lround((r.y + r.height) * static_cast<float>(height)));
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

} // namespace

// Owns the GL objects and the caches. An entry holds its source object weakly, so caching never
// keeps a mesh, texture or target alive; sweep frees the GPU side after the owner is gone.
struct GlRenderer::Impl {
    GLuint meshProgram = 0;
    // Made at the start of the second frame; 0 before, or if it would not build (the mesh
    // program then goes on drawing sprites, the same pixels).
    GLuint spriteProgram = 0;
    // A location of -1 is ignored by glUniform, so a uniform that the driver has optimised away
    // does no harm.
    GLint uMvp = -1, uSpriteTex = -1;
    bool spriteProgramTried = false;
    bool firstFrameDone = false;
    GLint uViewProj = -1, uToLight = -1, uLightColour = -1, uAmbient = -1, uLit = -1, uMeshTex = -1;
    GLint uEye = -1, uFog = -1, uFogColour = -1;
    // One buffer serves all the mesh VAOs. Each mesh draw refills it just before its call, so
    // nothing may count on what an earlier draw left in it.
    GLuint instanceVbo = 0;
    // Sprites: their vertices, and the one identity instance they are drawn with.
    GLuint spriteVao = 0, spriteVbo = 0, identityVbo = 0;

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        std::weak_ptr<const Mesh> owner;
    };
    // Remembers which version of the pixels was uploaded and the size and format of the storage,
    // from which uploadCoverage tells whether it can update in place.
    struct GpuTexture {
        GLuint tex = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        PixelFormat format = PixelFormat::Rgba8;
        std::weak_ptr<const Texture> owner;
    };
    struct GpuTarget {
        GLuint fbo = 0, colour = 0, depth = 0;
        std::weak_ptr<RenderTexture> owner;
    };
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_map<uint64_t, GpuTarget> targets;
    // Stands in for a missing texture, so that the shaders can sample and multiply in every case.
    std::shared_ptr<const Texture> white = Texture::white();

    // The end of the frame before, which the next frame waits for.
    GLsync inFlight = nullptr;

    // Where a null blit destination lands: the viewport of the camera whose hook is running.
    PixelRect screenBlitRect;
    int screenW = 1, screenH = 1;

    // Frees everything, whether or not the owners are still alive. It also runs when create gives
    // up half way; names that are still 0 are ignored by GL's delete calls.
    ~Impl() {
        if (inFlight)
            glDeleteSync(inFlight);
        for (auto& [id, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
        for (auto& [id, t] : textures)
            glDeleteTextures(1, &t.tex);
        for (auto& [id, t] : targets)
            freeTarget(t);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &spriteVbo);
        glDeleteBuffers(1, &identityVbo);
        glDeleteVertexArrays(1, &spriteVao);
        glDeleteProgram(meshProgram);
        if (spriteProgram)
            glDeleteProgram(spriteProgram);
    }

    static void freeTarget(GpuTarget& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.colour);
        glDeleteRenderbuffers(1, &t.depth);
    }

    // Drops the GPU copies whose owners have been destroyed. render calls it before drawing, so no
    // reference returned by mesh, texture or target in that frame can be erased while in use.
    void sweep() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.tex);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = targets.begin(); it != targets.end();) {
            if (it->second.owner.expired()) {
                freeTarget(it->second);
                it = targets.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Uploads a mesh at its first use and afterwards returns the cached copy without looking at
    // the vertices again, so changed geometry needs a mesh with a new id. The reference survives
    // later insertions, as an unordered_map does not move its elements. An upload leaves no VAO
    // bound, so callers bind theirs after this call.
    GpuMesh& mesh(const std::shared_ptr<const Mesh>& m) {
        auto it = meshes.find(m->id());
        if (it != meshes.end())
            return it->second;
        GpuMesh g;
        g.owner = m;
        g.count = static_cast<GLsizei>(m->indices().size());
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices().size() * sizeof(MeshVertex)),
                     m->vertices().data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        // The element buffer binding is part of the VAO, so it is made while the VAO is bound and
        // must not be undone before the VAO is released.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices().size() * sizeof(uint32_t)),
                     m->indices().data(), GL_STATIC_DRAW);
        // glVertexAttribPointer records the buffer bound at that moment. Locations 0 to 2 above
        // took the mesh's own vertices; from here on the attributes read the shared instance
        // buffer, which must therefore exist before the first mesh is uploaded.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (int i = 0; i < 5; ++i) {
            GLuint loc = static_cast<GLuint>(3 + i);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
            // Advance once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        return meshes.emplace(m->id(), g).first->second;
    }

    // Binds the texture, or white for null, to the active texture unit and leaves it bound; the
    // mesh draws rely on that and ignore the returned name. Pixels are uploaded only when the
    // version differs from the one last sent.
    GLuint texture(const std::shared_ptr<const Texture>& t) {
        const std::shared_ptr<const Texture>& tex = t ? t : white;
        auto it = textures.find(tex->id());
        GpuTexture* g = it != textures.end() ? &it->second : nullptr;
        if (!g) {
            GpuTexture fresh;
            fresh.owner = tex;
            glGenTextures(1, &fresh.tex);
            g = &textures.emplace(tex->id(), fresh).first->second;
        }
        glBindTexture(GL_TEXTURE_2D, g->tex);
        if (g->version != tex->version()) {
            if (tex->format() == PixelFormat::Coverage8)
                uploadCoverage(*g, *tex);
            else
                uploadRgba(*g, *tex);
            // Recorded after the upload, because uploadCoverage compares the old version, size and
            // format with the new ones.
            g->version = tex->version();
            g->width = tex->width();
            g->height = tex->height();
            g->format = tex->format();
        }
        GLint wrap = tex->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Set at every use and not just on upload, so a changed wrap or filter mode shows at the
        // next draw.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Coverage textures have no smaller copies: text is drawn at the size it was rasterised for.
        bool mipmapped = tex->format() == PixelFormat::Rgba8;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        tex->filterMode == FilterMode::Point ? GL_NEAREST : mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterOf(tex->filterMode));
        return g->tex;
    }

    // Replaces the whole texture, smaller copies included. The flip works on a local copy, so the
    // texture's own image keeps its row order.
    static void uploadRgba(const GpuTexture&, const Texture& tex) {
        Bitmap img = tex.image();
        // Images are stored top row first; GL's t = 0 is the bottom row.
        img.flipVertically();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.pixels().data());
        // A texture that held coverage before samples its own channels again.
        const GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        // Undoes the limit of 0 that uploadCoverage sets; with it still in place the smaller
        // copies would never be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
        // Smaller copies, so textures seen from afar do not shimmer. Made here rather than with
        // glGenerateMipmap: a driver draws those with a shader of its own, which a software one
        // compiles on first use (well over 100 ms of the first frame on llvmpipe).
        int w = img.width(), h = img.height();
        std::vector<uint8_t> level = std::move(img.pixels()), next;
        // Runs down to 1 x 1, since a texture with a mipmap filter and levels missing is
        // incomplete and samples as black. Each level is made from the one before.
        for (GLint l = 1; w > 1 || h > 1; ++l) {
            // Halves each side, rounding down but never below 1, which are the level sizes GL
            // expects: 5 x 2, then 2 x 1, then 1 x 1.
            int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            next.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4, 0);
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x) {
                    // The limit matters once a side is down to 1: both samples then fall on texel
                    // 0 and the average runs along the other side only. An odd side leaves out its
                    // last column or row: a width of 5 reads columns 0 to 3.
                    int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                    int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                    auto at = [&](int xx, int yy, int c) {
                        return static_cast<unsigned>(level[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(w) +
                                                            static_cast<std::size_t>(xx)) * 4 + static_cast<std::size_t>(c)]);
                    };
                    // Averages four texels; the added 2 rounds to nearest instead of down. 1, 2, 2
                    // and 2 sum to 7, and (7 + 2) / 4 gives 2.
                    for (int c = 0; c < 4; ++c)
                        next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) * 4 +
                             static_cast<std::size_t>(c)] =
                            static_cast<uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
                }
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            // The finished level becomes the source for the next, and the old buffer is reused for
            // its output.
            level.swap(next);
            w = nw;
            h = nh;
        }
    }

    // Sends one byte per texel, in the order the rows are stored, with no flip. When the existing
    // storage fits, only the changed rows go up, so adding to a large atlas stays cheap; otherwise
    // the storage is made anew.
    static void uploadCoverage(const GpuTexture& g, const Texture& tex) {
        // Rows are one byte per texel and may have any length; the default alignment of 4 would
        // misread widths that are not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        auto rows = tex.rowsChangedSince(g.version);
        // A fresh entry has size 0 x 0, and one that held RGBA has another format, so both fall
        // through to the full upload.
        if (rows && g.format == PixelFormat::Coverage8 && g.width == tex.width() && g.height == tex.height()) {
            // The range excludes its end, and an empty one uploads nothing. Rows 20 to 28 of a
            // texture 100 wide send 8 rows, starting at byte 2000.
            if (rows->second > rows->first)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows->first, tex.width(), rows->second - rows->first, GL_RED,
                                GL_UNSIGNED_BYTE,
                                tex.coverageData() + static_cast<std::size_t>(rows->first) * static_cast<std::size_t>(tex.width()));
            return;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tex.width(), tex.height(), 0, GL_RED, GL_UNSIGNED_BYTE, tex.coverageData());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Sampled as white with the coverage as alpha, as an RGBA atlas would be.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }

    // Finds or makes the framebuffer for a render texture. Making one leaves its framebuffer and
    // colour texture bound, so callers must bind what they draw into after this call.
    GpuTarget& target(RenderTexture& rt) {
        auto it = targets.find(rt.id());
        if (it != targets.end())
            return it->second;
        GpuTarget g;
        // Works only for a render texture held by a shared_ptr. Otherwise the weak pointer is
        // expired from the start and the next sweep frees the target.
        g.owner = rt.weak_from_this();
        glGenTextures(1, &g.colour);
        glBindTexture(GL_TEXTURE_2D, g.colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width(), rt.height());
        glGenFramebuffers(1, &g.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        return targets.emplace(rt.id(), g).first->second;
    }

    // Draws a triangle list, three vertices per triangle, in one call. Blending, depth, culling
    // and scissor stay as the caller set them; the program, VAO and texture binding are changed.
    void drawSprites(const std::vector<SpriteVertex>& verts, const Mat4& mvp, GLuint tex, RenderStats& stats) {
        if (verts.empty())
            return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        if (spriteProgram) {
            glUseProgram(spriteProgram);
            glUniformMatrix4fv(uMvp, 1, GL_FALSE, mvp.m);
            glUniform1i(uSpriteTex, 0);
        } else {
            // The mesh program keeps its uniforms between draws, so the light switch and fog of an
            // earlier mesh must be cleared here. It also gets the sprite matrix in uViewProj, so a
            // mesh draw has to set its own again.
            glUseProgram(meshProgram);
            glUniformMatrix4fv(uViewProj, 1, GL_FALSE, mvp.m);
            glUniform1i(uLit, 0);
            glUniform3f(uFog, 0, 0, 0);
            glUniform1i(uMeshTex, 0);
        }
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        // New storage for each call, so the vertices of earlier draws that the GPU has not read
        // yet are not overwritten.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)), verts.data(),
                     GL_STREAM_DRAW);
        // A single instance, so that the matrix attributes with a divisor of 1 read the one
        // identity matrix. The colour at location 7 still advances per vertex here.
        glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()), 1);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(verts.size() / 3);
    }

    // Appends the triangles a b c and a c d. Corners go round the quad in order: a gets the uv
    // rectangle's origin and c its opposite corner, so a different order turns or mirrors the
    // picture.
    static void quad(std::vector<SpriteVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgba ca, Rgba cb, Rgba cc, Rgba cd,
                     ViewRect uv = {0, 0, 1, 1}) {
        SpriteVertex va{a.x, a.y, a.z, uv.x, uv.y, ca.r, ca.g, ca.b, ca.a};
        SpriteVertex vb{b.x, b.y, b.z, uv.x + uv.width, uv.y, cb.r, cb.g, cb.b, cb.a};
        SpriteVertex vc{c.x, c.y, c.z, uv.x + uv.width, uv.y + uv.height, cc.r, cc.g, cc.b, cc.a};
        SpriteVertex vd{d.x, d.y, d.z, uv.x, uv.y + uv.height, cd.r, cd.g, cd.b, cd.a};
        out.insert(out.end(), {va, vb, vc, va, vc, vd});
    }

    void drawScene(const RenderFrame& frame, const CameraPass& cam, float aspect, RenderStats& stats);

    void makeSpriteProgram() {
        // Set before linking, so that a failed build is not tried again in every frame. The error
        // text is dropped, as the mesh program can draw sprites too.
        spriteProgramTried = true;
        std::string error;
        spriteProgram = link(kSpriteVertex, kSpriteFragment, error);
        if (!spriteProgram)
            return;
        uMvp = glGetUniformLocation(spriteProgram, "uMvp");
        uSpriteTex = glGetUniformLocation(spriteProgram, "uTex");
    }

    // Sets the fog and eye uniforms of the current program, so the mesh program must be in use.
    // Fog whose end is not beyond its start counts as off, which also avoids dividing by zero.
    void setFog(const Fog& fog, Vec3 eye) {
        const bool on = fog.enabled && fog.end > fog.start;
        glUniform3f(uEye, eye.x, eye.y, eye.z);
        glUniform3f(uFog, fog.start, on ? 1.0f / (fog.end - fog.start) : 0.0f, on ? 1.0f : 0.0f);
        glUniform3f(uFogColour, fog.colour.r, fog.colour.g, fog.colour.b);
    }

    // The viewport filled with a vertical blend, under everything the camera draws.
    void clearGradient(const CameraPass& cam, RenderStats& stats) {
        // glClear leaves the depth buffer alone while depth writes are masked.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The quads cover the viewport whatever depth or winding they have, and without blending
        // they replace the old colours.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        std::vector<SpriteVertex> verts;
        const Rgba lo = cam.clearColour, hi = cam.clearTopColour;
        // From the horizon up the sky blends to its top colour at the top edge; below it, it
        // stays the horizon's (the haze the distance fades into). A horizon below the view still
        // starts the blend there.
        const float h = horizonNdc(cam);
        // The blend starts at the horizon, or at the bottom edge if the horizon lies below the
        // view.
        const float from = std::max(h, -1.0f);
        // The colour at the start of the blend. With the horizon in view, from equals h and this
        // is the lower colour. With h = -3 the blend is already (-1 + 3) / (1 + 3) = 0.5 of the
        // way up at the bottom edge.
        const Rgba start = Rgba::lerp(lo, hi, h < 1 ? (from - h) / (1 - h) : 1.0f);
        // The flat band below the horizon. At h = 1 it fills the whole view and the blend is left
        // out.
        if (from > -1)
            quad(verts, {-1, -1, 0}, {1, -1, 0}, {1, from, 0}, {-1, from, 0}, lo, lo, lo, lo);
        if (from < 1)
            quad(verts, {-1, from, 0}, {1, from, 0}, {1, 1, 0}, {-1, 1, 0}, start, start, hi, hi);
        drawSprites(verts, Mat4::identity(), texture(nullptr), stats);
    }

    // Where a level ray leaves the camera, as a height in the viewport (-1 bottom, 1 top). An
    // orthographic view, or one turned upside down, has none in view: the bottom edge.
    static float horizonNdc(const CameraPass& cam) {
        const Vec3 forward = cam.rotation * Vec3{0, 0, 1}, up = cam.rotation * Vec3{0, 1, 0};
        constexpr float kHalfDegToRad = 3.14159265f / 360.0f;
        const float halfTan = std::tan(cam.fieldOfView * kHalfDegToRad);
        if (cam.orthographic || up.y <= 1e-4f || halfTan <= 0)
            return -1;
        // For a pitched camera -forward.y / up.y is the tangent of the angle from the view's
        // centre up to level; dividing by halfTan scales it to the viewport. Looking 10 degrees
        // down with a 60 degree field: 0.176 / 0.577 = 0.31, a little above the middle. Higher
        // than the top edge counts as 1.
        return std::clamp(-forward.y / (up.y * halfTan), -8.0f, 1.0f);
    }

    // A mesh among the UI's rectangles, in screen pixels. Back faces culled and no depth buffer,
    // which is right for the convex shapes a UI shows (a model inside a button).
    void drawUiMesh(const RenderFrame& frame, const UiMeshDraw& d, float width, float height, RenderStats& stats) {
        Mat4 proj = Mat4::pixels(width, height);
        proj.m[10] = -1.0f / 4096; // depth: a few thousand pixels either way
        if (d.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<int>(std::floor(d.clip->x)), static_cast<int>(std::floor(d.clip->y)),
                      std::max(0, static_cast<int>(std::ceil(d.clip->width))),
                      std::max(0, static_cast<int>(std::ceil(d.clip->height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        const float* m = d.model.m;
        // The determinant of the model's 3 x 3 part. A negative one mirrors the mesh and reverses
        // its winding, so the front face is swapped to keep the right side from being culled.
        const float det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                          m[8] * (m[1] * m[6] - m[5] * m[2]);
        glFrontFace(det < 0 ? GL_CW : GL_CCW);
        // Fetched before the VAO is bound below, since a first upload unbinds it.
        GpuMesh& gm = mesh(d.mesh);
        glUseProgram(meshProgram);
        glActiveTexture(GL_TEXTURE0);
        texture(d.texture);
        // Set again for each UI mesh, because the program still holds a camera's matrix or, when
        // it draws sprites as well, the one of the last batch.
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, proj.m);
        Vec3 toLight = (-frame.light.direction).normalized();
        glUniform3f(uToLight, toLight.x, toLight.y, toLight.z);
        glUniform3f(uLightColour, frame.light.colour.r * frame.light.intensity,
                    frame.light.colour.g * frame.light.intensity, frame.light.colour.b * frame.light.intensity);
        glUniform3f(uAmbient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
        glUniform1i(uMeshTex, 0);
        glUniform1i(uLit, d.lit ? 1 : 0);
        // Without this the last camera's fog values would still be in the program.
        setFog(Fog{}, Vec3{});
        Instance one;
        std::memcpy(one.model, d.model.m, sizeof one.model);
        one.colour[0] = d.colour.r;
        one.colour[1] = d.colour.g;
        one.colour[2] = d.colour.b;
        one.colour[3] = d.colour.a;
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, 1);
        // The UI rectangles that follow are drawn without culling.
        glDisable(GL_CULL_FACE);
        ++stats.drawCalls;
        stats.triangles += gm.count / 3;
    }
};

// Builds the mesh program, the shared buffers and the sprite VAO, or returns null with the reason
// in error. The sprite program is left for the second frame.
std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->meshProgram = link(kVertex, kFragment, error);
    if (!impl->meshProgram)
        return nullptr;
    GLuint mp = impl->meshProgram;
    impl->uViewProj = glGetUniformLocation(mp, "uViewProj");
    impl->uToLight = glGetUniformLocation(mp, "uToLight");
    impl->uLightColour = glGetUniformLocation(mp, "uLightColour");
    impl->uAmbient = glGetUniformLocation(mp, "uAmbient");
    impl->uLit = glGetUniformLocation(mp, "uLit");
    impl->uMeshTex = glGetUniformLocation(mp, "uTex");
    impl->uEye = glGetUniformLocation(mp, "uEye");
    impl->uFog = glGetUniformLocation(mp, "uFog");
    impl->uFogColour = glGetUniformLocation(mp, "uFogColour");
    glGenBuffers(1, &impl->instanceVbo);
    glGenVertexArrays(1, &impl->spriteVao);
    glGenBuffers(1, &impl->spriteVbo);
    glGenBuffers(1, &impl->identityVbo);
    // Records the sprite layout once: position, texture coordinates and colour per vertex, with
    // the model matrix taken from a buffer of its own. drawSprites later only refills spriteVbo,
    // and the recorded pointers remain valid.
    glBindVertexArray(impl->spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(5 * sizeof(float)));
    // The normal is read only when lit; sprites never are.
    glDisableVertexAttribArray(1);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glBindBuffer(GL_ARRAY_BUFFER, impl->identityVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof identity, identity, GL_STATIC_DRAW);
    // The matrix columns at locations 3 to 6, as in the mesh VAOs but read from the identity
    // buffer. Location 7 must not get a divisor, since sprites carry a colour per vertex.
    for (int i = 0; i < 4; ++i) {
        GLuint loc = static_cast<GLuint>(3 + i);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    // GL holds an error until it is read, so one raised before create and never fetched also ends
    // up here.
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL error while setting up the renderer";
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

// Takes the viewport current at creation as the screen size; it holds until setScreenSize is
// called.
GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    GLint vp[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, vp);
    setScreenSize(vp[2], vp[3]);
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
GlRenderer::~GlRenderer() = default;

// At least 1 x 1, so that a window shrunk to nothing still gives a finite aspect.
void GlRenderer::setScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    impl_->screenW = width_;
    impl_->screenH = height_;
}

// Draws the frame as one camera sees it, into the framebuffer and viewport that render has already
// bound and cleared. Opaque meshes come first and fill the depth buffer, then see-through ones are
// tested against it, and lines and particles go last.
void GlRenderer::Impl::drawScene(const RenderFrame& frame, const CameraPass& cam, float aspect, RenderStats& stats) {
    Mat4 view = Mat4::view(cam.position, cam.rotation);
    Mat4 proj = cam.orthographic ? Mat4::orthographic(cam.orthographicSize, aspect, cam.nearClip, cam.farClip)
                                 : Mat4::perspective(cam.fieldOfView, aspect, cam.nearClip, cam.farClip);
    Mat4 viewProj = proj * view;
    // The rows of the view matrix's rotation are the camera's axes in world space; elements 0, 4
    // and 8 are the first row, as storage goes by columns. The third row points backwards, hence
    // the minus signs.
    Vec3 camRight{view.m[0], view.m[4], view.m[8]};
    Vec3 camUp{view.m[1], view.m[5], view.m[9]};
    Vec3 camForward{-view.m[2], -view.m[6], -view.m[10]};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    // Opaque first, grouped for instancing; see-through last, far to near.
    struct Key {
        // Whatever drawGroup takes from the first mesh of a group has to be part of the key, or
        // meshes that differ in it would be drawn alike.
        uint64_t mesh, texture;
        bool lit, mirrored;
        bool operator<(const Key& o) const {
            return std::tie(mesh, texture, lit, mirrored) < std::tie(o.mesh, o.texture, o.lit, o.mirrored);
        }
    };
    // A negative scale mirrors the mesh and so turns its triangles' winding around.
    auto mirrored = [](const Mat4& m) {
        float det = m.m[0] * (m.m[5] * m.m[10] - m.m[9] * m.m[6]) - m.m[4] * (m.m[1] * m.m[10] - m.m[9] * m.m[2]) +
                    m.m[8] * (m.m[1] * m.m[6] - m.m[5] * m.m[2]);
        return det < 0;
    };
    std::map<Key, std::vector<const MeshDraw*>> opaque;
    std::vector<std::pair<float, const MeshDraw*>> blended;
    for (const MeshDraw& d : frame.meshes) {
        if (!d.mesh)
            continue;
        // Only the draw's own colour decides; the alpha of its texture is not looked at. Anything
        // below 0.999 is sorted and blended.
        if (d.colour.a < 0.999f) {
            Vec3 p = d.model.translationPart();
            // Depth of the model's origin along the view direction, one value per mesh. Parts of
            // large or crossing meshes are not ordered among themselves.
            blended.push_back({Vec3::dot(p - cam.position, camForward), &d});
        } else {
            opaque[{d.mesh->id(), d.texture ? d.texture->id() : 0, d.lit, mirrored(d.model)}].push_back(&d);
        }
    }
    std::sort(blended.begin(), blended.end(), [](auto& a, auto& b) { return a.first > b.first; });

    // These uniforms hold for the whole camera; from group to group only uLit changes.
    glUseProgram(meshProgram);
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, viewProj.m);
    Vec3 toLight = (-frame.light.direction).normalized();
    glUniform3f(uToLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(uLightColour, frame.light.colour.r * frame.light.intensity, frame.light.colour.g * frame.light.intensity,
                frame.light.colour.b * frame.light.intensity);
    glUniform3f(uAmbient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    glUniform1i(uMeshTex, 0);
    setFog(cam.fog, cam.position);
    glActiveTexture(GL_TEXTURE0);

    std::vector<Instance> instances;
    // Draws meshes that share geometry, texture, lighting and winding in one instanced call. The
    // group must not be empty, as its first member supplies the shared state; matrix and colour
    // come from each member.
    auto drawGroup = [&](const std::vector<const MeshDraw*>& group) {
        const MeshDraw& first = *group.front();
        glFrontFace(mirrored(first.model) ? GL_CW : GL_CCW);
        GpuMesh& gm = mesh(first.mesh);
        texture(first.texture);
        glUseProgram(meshProgram);
        glUniform1i(uLit, first.lit ? 1 : 0);
        instances.resize(group.size());
        for (std::size_t i = 0; i < group.size(); ++i) {
            std::memcpy(instances[i].model, group[i]->model.m, sizeof instances[i].model);
            instances[i].colour[0] = group[i]->colour.r;
            instances[i].colour[1] = group[i]->colour.g;
            instances[i].colour[2] = group[i]->colour.b;
            instances[i].colour[3] = group[i]->colour.a;
        }
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(group.size()));
        ++stats.drawCalls;
        stats.triangles += gm.count / 3 * static_cast<int>(group.size());
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (auto& [key, group] : opaque)
        drawGroup(group);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are tested against depth but do not write it, so they never hide what
    // is drawn after them. Lines and particles below are drawn under the same setting.
    glDepthMask(GL_FALSE);
    // Consecutive see-through draws of one kind still share a call.
    for (std::size_t i = 0; i < blended.size();) {
        std::vector<const MeshDraw*> run{blended[i].second};
        std::size_t j = i + 1;
        // Only neighbours in the sorted list are joined, which keeps the order from far to near.
        // The kinds A A B A take three calls, not two.
        while (j < blended.size() && blended[j].second->mesh == run[0]->mesh &&
               blended[j].second->texture == run[0]->texture && blended[j].second->lit == run[0]->lit &&
               mirrored(blended[j].second->model) == mirrored(run[0]->model))
            run.push_back(blended[j++].second);
        drawGroup(run);
        i = j;
    }

    // Lines as ribbons turned towards the camera; particles as camera-facing squares.
    glDisable(GL_CULL_FACE);
    std::vector<SpriteVertex> verts;
    for (const LineDraw& line : frame.lines) {
        std::size_t n = line.points.size();
        if (n < 2)
            continue;
        auto side = [&](std::size_t i) {
            // The tangent through a point joins its neighbours, so segments meet without gaps.
            Vec3 tangent = line.points[std::min(i + 1, n - 1)] - line.points[i == 0 ? 0 : i - 1];
            Vec3 toCam = cam.orthographic ? -camForward : cam.position - line.points[i];
            Vec3 s = Vec3::cross(tangent, toCam).normalized();
            // The cross product has no direction when the neighbouring points coincide or the line
            // runs straight at the camera; the camera's up then keeps the ribbon's width.
            if (s.sqrLength() == 0)
                s = camUp;
            return s;
        };
        // Both lists must match the points, or both are ignored and width and colour run evenly
        // from start to end.
        bool perPoint = line.widths.size() == n && line.colours.size() == n;
        auto width = [&](std::size_t i) {
            if (perPoint)
                return line.widths[i] * 0.5f;
            // n is at least 2 here, so the division is sound. Width 1 to 0.2 over five points: the
            // middle one has t = 0.5, width 0.6 and half width 0.3.
            float t = static_cast<float>(i) / static_cast<float>(n - 1);
            return (line.startWidth + (line.endWidth - line.startWidth) * t) * 0.5f;
        };
        auto colour = [&](std::size_t i) {
            if (perPoint)
                return line.colours[i];
            return Rgba::lerp(line.startColour, line.endColour, static_cast<float>(i) / static_cast<float>(n - 1));
        };
        for (std::size_t i = 0; i + 1 < n; ++i) {
            Vec3 s0 = side(i) * width(i), s1 = side(i + 1) * width(i + 1);
            Rgba c0 = colour(i), c1 = colour(i + 1);
            Vec3 a = line.points[i], b = line.points[i + 1];
            // Neighbouring segments compute the same side and width at their common point, so
            // their edges coincide.
            quad(verts, a - s0, b - s1, b + s1, a + s0, c0, c1, c1, c0);
        }
    }
    for (const ParticleDraw& p : frame.particles) {
        Vec3 r = camRight * (p.size * 0.5f), u = camUp * (p.size * 0.5f);
        quad(verts, p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, p.colour, p.colour,
             p.colour, p.colour);
    }
    // Lines and particles go out together in one white-textured call, in list order and not sorted
    // by distance.
    drawSprites(verts, viewProj, texture(nullptr), stats);
    // Depth writes are turned on again for whatever is drawn or cleared next.
    glDepthMask(GL_TRUE);
}

// False during the first frame, and from then on if the program failed to build.
bool GlRenderer::spritesHaveTheirOwnProgram() const { return impl_->spriteProgram != 0; }

// Draws one whole frame to the screen and to any camera targets: cameras in depth order, then the
// UI, then a wait that limits queued work. Showing the result is left to the caller.
void GlRenderer::render(const RenderFrame& frame) {
    stats_ = {};
    if (impl_->firstFrameDone && !impl_->spriteProgramTried)
        impl_->makeSpriteProgram();
    impl_->sweep();
    // A scissor left on would confine the clear below to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // The screen starts black each frame, as a window with no camera shows.
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const CameraPass* cam : camerasByDepth(frame)) {
        ++stats_.cameras;
        int dw = cam->target ? cam->target->width() : width_;
        int dh = cam->target ? cam->target->height() : height_;
        PixelRect rect = toPixels(cam->viewport, dw, dh);
        std::shared_ptr<RenderTexture> source;
        if (cam->postRender) {
            // A camera with a hook draws into a temporary image the size of its viewport, so its
            // viewport there starts at 0, 0. The picture reaches the screen or target only if the
            // hook puts it there.
            source = getTemporary(rect.w, rect.h);
            glBindFramebuffer(GL_FRAMEBUFFER, impl_->target(*source).fbo);
            glViewport(0, 0, rect.w, rect.h);
            glDisable(GL_SCISSOR_TEST);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, cam->target ? impl_->target(*cam->target).fbo : 0);
            glViewport(rect.x, rect.y, rect.w, rect.h);
            // glClear ignores the viewport, so the scissor is what keeps this camera's clear
            // inside its own area.
            glScissor(rect.x, rect.y, rect.w, rect.h);
            glEnable(GL_SCISSOR_TEST);
        }
        glDepthMask(GL_TRUE);
        if (cam->clear == ClearMode::Colour) {
            glClearColor(cam->clearColour.r, cam->clearColour.g, cam->clearColour.b, cam->clearColour.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clear == ClearMode::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        } else if (cam->clear == ClearMode::Gradient) {
            impl_->clearGradient(*cam, stats_);
        }
        // The aspect comes from the rounded pixel size, so shapes keep their proportions on the
        // pixels really drawn.
        impl_->drawScene(frame, *cam, static_cast<float>(rect.w) / static_cast<float>(rect.h), stats_);
        glDisable(GL_SCISSOR_TEST);
        if (source) {
            // Set before the hook runs, since blit reads it when the hook passes no destination. A
            // camera that draws to the screen stays in its own viewport; one with a target gets
            // the full screen.
            impl_->screenBlitRect = cam->target ? PixelRect{0, 0, width_, height_} : rect;
            cam->postRender(*this, *source, cam->target.get());
            // Handed back only after the hook has finished with the image.
            releaseTemporary(source);
        }
    }
    stats_.meshes = static_cast<int>(frame.meshes.size());

    // UI on top of everything, in list order, batched while texture and clip stay the same.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage. A half transparent panel over an
    // opaque pixel leaves 0.5 + 1 * 0.5 = 1; the colour factors would leave 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Mat4 pixels = Mat4::pixels(static_cast<float>(width_), static_cast<float>(height_));
    std::vector<SpriteVertex> verts;
    std::size_t nextMesh = 0;
    for (std::size_t i = 0; i < frame.ui.size();) {
        const UiDraw& first = frame.ui[i];
        verts.clear();
        // The batch's texture: the first textured rectangle's. Untextured ones join any texture
        // that has a white texel (font atlases do), so panels and labels share calls.
        std::shared_ptr<const Texture> tex = first.texture;
        std::size_t j = i;
        // Draws the meshes due before rectangle i. The list must be in ascending order of before,
        // as it is walked once. With a mesh at 3, rectangles 0 to 2 form the batches ahead of it
        // and rectangle 3 starts a new one.
        for (; nextMesh < frame.uiMeshes.size() && frame.uiMeshes[nextMesh].before <= i; ++nextMesh)
            impl_->drawUiMesh(frame, frame.uiMeshes[nextMesh], static_cast<float>(width_), static_cast<float>(height_),
                              stats_);
        // A batch ends where a mesh goes in between.
        const std::size_t end =
            nextMesh < frame.uiMeshes.size() ? std::min(frame.ui.size(), frame.uiMeshes[nextMesh].before) : frame.ui.size();
        // Always takes in rectangle i itself, because the remaining meshes lie beyond i and the
        // first rectangle matches its own clip and texture; so the outer loop always moves on.
        while (j < end && frame.ui[j].clip == first.clip) {
            const UiDraw& d = frame.ui[j];
            if (d.texture && d.texture != tex) {
                // A batch of plain rectangles may still take on a texture, provided it has a white
                // texel for them. A panel, then two labels from one atlas share a call; an icon
                // with another texture starts the next.
                bool onlyPlainSoFar = !tex;
                if (!(onlyPlainSoFar && d.texture->whiteTexel))
                    break;
                tex = d.texture;
            } else if (!d.texture && tex && !tex->whiteTexel) {
                break;
            }
            ++j;
        }
        for (std::size_t k = i; k < j; ++k) {
            const UiDraw& d = frame.ui[k];
            ViewRect uv = d.uv;
            // A uv rectangle of size zero puts all four corners on the white texel, so the plain
            // colour comes through. The loop above let plain rectangles join only a texture that
            // has one.
            if (!d.texture && tex)
                uv = {tex->whiteTexel->x, tex->whiteTexel->y, 0, 0};
            Vec3 a{d.rect.x, d.rect.y, 0}, b{d.rect.x + d.rect.width, d.rect.y, 0};
            Vec3 c{d.rect.x + d.rect.width, d.rect.y + d.rect.height, 0}, e{d.rect.x, d.rect.y + d.rect.height, 0};
            Impl::quad(verts, a, b, c, e, d.colour, d.colour, d.colour, d.colour, uv);
        }
        // Set for every batch, since an earlier batch or a UI mesh in between leaves its own
        // scissor behind.
        if (first.clip) {
            glEnable(GL_SCISSOR_TEST);
            int x = static_cast<int>(std::floor(first.clip->x)), y = static_cast<int>(std::floor(first.clip->y));
            // GL rejects a negative size, so an empty clip is brought up to 0 and nothing is
            // drawn.
            glScissor(x, y, std::max(0, static_cast<int>(std::ceil(first.clip->width))),
                      std::max(0, static_cast<int>(std::ceil(first.clip->height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        impl_->drawSprites(verts, pixels, impl_->texture(tex), stats_);
        i = j;
    }
    // Meshes placed after the last rectangle, or all of them when the UI has no rectangles.
    for (; nextMesh < frame.uiMeshes.size(); ++nextMesh)
        impl_->drawUiMesh(frame, frame.uiMeshes[nextMesh], static_cast<float>(width_), static_cast<float>(height_), stats_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    stats_.uiRects = static_cast<int>(frame.ui.size());
    // At most one frame in flight, as a swap chain keeps it: an offscreen surface's swap neither
    // hands the frame over nor waits, and a software rasteriser on a busy machine then queues
    // frame after frame with their streamed buffers (hundreds of MB in a minute).
    if (impl_->inFlight) {
        // Waits up to one second (in nanoseconds) and carries on regardless, so a stalled driver
        // slows the loop but does not stop it for good.
        glClientWaitSync(impl_->inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(impl_->inFlight);
    }
    // Placed after all of the frame's commands, so it signals once they are done. The flush sends
    // it off together with them.
    impl_->inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    impl_->firstFrameDone = true;
}

// Copies a render texture over the whole destination, or for null over the screen area set for the
// running hook. The colours are replaced, not blended.
void GlRenderer::blit(RenderTexture& source, RenderTexture* destination) {
    // Looked up before the destination is bound, as creating a target changes the framebuffer
    // binding. The reference stays good through the second lookup.
    Impl::GpuTarget& src = impl_->target(source);
    PixelRect rect{0, 0, width_, height_};
    if (destination) {
        glBindFramebuffer(GL_FRAMEBUFFER, impl_->target(*destination).fbo);
        rect = {0, 0, destination->width(), destination->height()};
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        rect = impl_->screenBlitRect.w > 0 ? impl_->screenBlitRect : rect;
    }
    glViewport(rect.x, rect.y, rect.w, rect.h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindTexture(GL_TEXTURE_2D, src.colour);
    // target() starts out with linear filtering; the source's own mode is applied here at each
    // blit. drawSprites binds the same texture again, and the setting stays with it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterOf(source.filterMode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterOf(source.filterMode));
    std::vector<SpriteVertex> verts;
    Rgba w = Rgba::white();
    // Corners in clip space with an identity matrix, so the quad fills the viewport. Both images
    // have their bottom row first in GL, so no flip is needed.
    Impl::quad(verts, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, w, w, w, w);
    impl_->drawSprites(verts, Mat4::identity(), src.colour, stats_);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::finish() { glFinish(); }

// Reads the screen as an image with its top row first. A double-buffered window is read from its
// back buffer, whose content is undefined after a swap, so call it after render and before the
// swap.
Bitmap GlRenderer::capture() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Bitmap img(width_, height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    // glReadPixels delivers the bottom row first.
    img.flipVertically();
    // The window's alpha is meaningless once shown; a screenshot is opaque.
    for (std::size_t i = 3; i < img.pixels().size(); i += 4)
        img.pixels()[i] = 255;
    return img;
}

// Looks the target up without creating it. One that has no GPU copy yet gives an image of the
// right size in the default fill colour. Afterwards the screen framebuffer is bound, whatever was
// bound before.
Bitmap GlRenderer::readPixels(const RenderTexture& target) {
    auto it = impl_->targets.find(target.id());
    Bitmap img(target.width(), target.height());
    if (it == impl_->targets.end())
        return img;
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    img.flipVertically();
    return img;
}

} // namespace eng
