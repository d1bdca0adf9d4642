// Writes the game's generated pictures and textures as PNG files into the directory given on the
// command line: ball skins, 64 cannon pictures, UI shapes and icons, a ground grid. Everything is
// drawn in code from fixed numbers, so every build makes the same files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/render/Bitmap.h"
#include "platform/store/SafeFile.h"

namespace {

using eng::Bitmap;
using eng::Rgba;
namespace fs = std::filesystem;

constexpr float kPi = 3.14159265f;

// Hue counts in turns and wraps through its fractional part, so callers may pass values above 1:
// 2.007 gives the same colour as 0.007. The switch picks one of six sectors, and f is the position
// inside it. For h 0.5 the sector is 3 and f is 0, so q equals v and the result is {p, v, v}, a
// cyan.
Rgba hsv(float h, float s, float v, float a = 1) {
    h = h - std::floor(h);
    float i = std::floor(h * 6), f = h * 6 - i;
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
    }
}

// Source-over blend of c with coverage `cov` onto pixel (x, y).
void blend(Bitmap& b, int x, int y, Rgba c, float cov) {
    // Off-bitmap pixels and zero coverage leave the bitmap untouched.
    if (x < 0 || y < 0 || x >= b.width() || y >= b.height() || cov <= 0)
        return;
    Rgba d = b.at(x, y);
    float a = std::clamp(c.a * cov, 0.0f, 1.0f);
    // Colours are stored unmultiplied by alpha, so the mix is divided by the combined alpha. White
    // at coverage 0.5 over a fully transparent pixel stays pure white with alpha 0.5, not grey.
    // The early return avoids dividing by zero when both source and destination are transparent.
    float outA = a + d.a * (1 - a);
    if (outA <= 0)
        return;
    auto mix = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / outA; };
    b.set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

// Signed-distance shapes with a one-pixel soft edge.
template <class Sdf> void fill(Bitmap& b, Rgba c, Sdf sdf) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            blend(b, x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

auto circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// Measures the distance to the rectangle shrunk by r on each side, then subtracts r, which rounds
// the corners. r must not exceed half the shorter side, or the shrunk rectangle turns inside out.
// For (2, 2, 126, 126, 28) the centre gives -34 - 28 = -62, its distance to the nearest edge.
auto roundRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        float qx = std::max(std::max(x0 + r - x, x - (x1 - r)), 0.0f);
        float qy = std::max(std::max(y0 + r - y, y - (y1 - r)), 0.0f);
        float inside = std::min(std::max(std::max(x0 + r - x, x - (x1 - r)), std::max(y0 + r - y, y - (y1 - r))), 0.0f);
        return std::hypot(qx, qy) + inside - r;
    };
}
// A thick segment from (ax, ay) to (bx, by).
auto capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        // t is the nearest point along the segment, held to 0..1 so that the ends become round
        // caps. The two end points must differ, since the squared length is the divisor.
        float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}
auto polygonStar(float cx, float cy, float outer, float inner, int points) {
    return [=](float x, float y) {
        // Compares the pixel's radius with the outline's radius along the same ray, so the result
        // is not the nearest distance to the edge. The outline is at inner when a is 0 or 1 and at
        // outer when a is 0.5. With outer 60 and inner 25, a = 0.25 gives 25 + 35 * 0.5 = 42.5.
        // Adding a full turn keeps the fmod argument positive, as atan2 can return negative
        // angles.
        float ang = std::atan2(y - cy, x - cx);
        float seg = 2 * kPi / static_cast<float>(points);
        float a = std::fmod(ang + 2 * kPi + kPi / 2, seg) / seg; // 0..1 within a point
        float edge = inner + (outer - inner) * (1 - std::abs(a * 2 - 1));
        return std::hypot(x - cx, y - cy) - edge;
    };
}

bool save(const fs::path& file, const Bitmap& b) {
    std::error_code ec;
    // The error_code overload reports failure without throwing. The code is not read, so the
    // result of save rests on the write alone.
    fs::create_directories(file.parent_path(), ec);
    std::vector<uint8_t> png = b.encodePng();
    if (auto err = eng::writeFileAtomically(file, std::span<const uint8_t>(png))) {
        std::fprintf(stderr, "texgen: %s\n", err->message().c_str());
        return false;
    }
    return true;
}

// Ball skins: latitude-longitude textures (u around, v pole to pole).
Bitmap ballSkin(int n) {
    const int w = 256, h = 128;
    Bitmap b(w, h);
    // The two hues lie 0.48 of a turn apart, nearly opposite, so the pattern stands out from the
    // base. The second colour is bright for every third skin and dark for the rest.
    Rgba base = hsv(static_cast<float>(n) * 0.137f + 0.02f, 0.75f, 0.95f);
    Rgba other = hsv(static_cast<float>(n) * 0.137f + 0.5f, 0.6f, n % 3 == 0 ? 1.0f : 0.35f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
            bool alt = false;
            // Skins n and n + 6 share a pattern and differ in hue. Patterns that depend on u
            // repeat a whole number of times around, and the checker and block counts are even, so
            // the left and right edges meet without a seam.
            switch (n % 6) {
            case 0: alt = false; break;                                                         // plain
            case 1: alt = static_cast<int>(v * 8) % 2 == 1; break;                              // bands
            case 2: alt = (static_cast<int>(u * 12) + static_cast<int>(v * 6)) % 2 == 1; break; // checker
            case 3: alt = std::fmod(u * 8 + v * 4, 1.0f) < 0.5f; break;                         // swirl
            // Adding v to the phase slants the stripes: there are 8 around the ball, shifted by 4
            // periods from top to bottom.
            case 4: alt = std::hypot(std::fmod(u * 8, 1.0f) - 0.5f, (std::fmod(v * 4, 1.0f) - 0.5f)) < 0.28f; break; // dots
            // Each dot sits in a cell of 32 by 32 pixels, so the radius 0.28 is about 9 pixels.
            default: alt = std::abs(v - 0.5f) < 0.08f || (static_cast<int>(u * 4) % 2 == 0 && std::abs(v - 0.5f) < 0.2f); break;
            }
            b.set(x, y, alt ? other : base);
        }
    return b;
}

// A cannon on its carriage, facing right; each index varies colours, barrel and trim.
Bitmap cannon(int i) {
    const int s = 128;
    Bitmap b(s, s);
    // The remainders by 2, 3, 4, 5 and 7 change at different rates, so neighbouring indexes differ
    // in several ways at once. Index 33 has length 52 + 3 * 6 = 70, thickness 11 + 2 * 2.5 = 16,
    // tilt 2 * 0.06 + 0.25 = 0.37, no band, and a star.
    float hue = static_cast<float>(i) / 64.0f;
    Rgba barrel = hsv(hue, 0.55f + 0.3f * static_cast<float>(i % 3) / 2, 0.55f + 0.4f * static_cast<float>(i % 4) / 3);
    Rgba trim = hsv(hue + 0.12f, 0.8f, 1);
    Rgba wood = hsv(0.07f, 0.6f, 0.45f + 0.1f * static_cast<float>(i % 2));
    float len = 52 + static_cast<float>(i % 5) * 6;
    float thick = 11 + static_cast<float>((i / 5) % 4) * 2.5f;
    float tilt = (static_cast<float>(i % 7) - 3) * 0.06f + 0.25f;
    float bx = 44, by = 60; // breech, image coordinates (y down)
    // The sine is subtracted because y grows downwards, so a positive tilt raises the muzzle.
    float ex = bx + std::cos(tilt) * len, ey = by - std::sin(tilt) * len;
    fill(b, wood, roundRect(26, 64, 86, 84, 6));
    fill(b, barrel, capsule(bx, by, ex, ey, thick));
    fill(b, trim, circle(ex, ey, thick * 0.9f));
    // The dark bore goes over the trim disc and leaves a ring of trim around the muzzle.
    fill(b, Rgba(0.08f, 0.08f, 0.1f), circle(ex, ey, thick * 0.55f));
    // Even indexes get an upright band across the barrel, 45% of the way from breech to muzzle.
    if (i % 2 == 0)
        fill(b, trim, capsule(bx + (ex - bx) * 0.45f, by + (ey - by) * 0.45f - thick, bx + (ex - bx) * 0.45f,
                              by + (ey - by) * 0.45f + thick, 2.5f));
    if (i >= 32)
        fill(b, hsv(0.13f, 0.9f, 1), polygonStar(bx, by, 9, 4, 5));
    // The wheels come last so that they cover the carriage. Each is three discs, with the smaller
    // ones leaving a dark rim and a wooden face around the hub.
    for (float wx : {38.0f, 74.0f}) {
        fill(b, Rgba(0.2f, 0.14f, 0.1f), circle(wx, 94, 16));
        fill(b, wood, circle(wx, 94, 12));
        fill(b, trim, circle(wx, 94, 4));
    }
    return b;
}

// The name selects the drawing; one that matches no branch returns the bitmap as constructed, with
// no error.
Bitmap icon(const std::string& name) {
    const int s = 128;
    Bitmap b(s, s);
    if (name == "coin") {
        fill(b, Rgba(0.85f, 0.6f, 0.1f), circle(64, 64, 58));
        fill(b, Rgba(1, 0.82f, 0.25f), circle(64, 64, 48));
        fill(b, Rgba(0.9f, 0.68f, 0.15f), roundRect(56, 34, 72, 94, 6));
    } else if (name == "gem") {
        // The sum of the two ratios has no unit, so the factor 45 brings it roughly to pixels.
        // Without it the soft edge would spread about 19 pixels to either side of the outline.
        auto diamond = [](float x, float y) { return (std::abs(x - 64) / 50 + std::abs(y - 64) / 60 - 1) * 45; };
        fill(b, Rgba(0.2f, 0.85f, 1), diamond);
        fill(b, Rgba(0.75f, 0.97f, 1, 0.8f), [](float x, float y) { return (std::abs(x - 52) / 18 + std::abs(y - 50) / 22 - 1) * 16; });
    } else if (name == "star") {
        fill(b, Rgba(1, 0.85f, 0.2f), polygonStar(64, 66, 60, 25, 5));
    } else if (name == "pause") {
        fill(b, Rgba::white(), roundRect(30, 22, 54, 106, 6));
        fill(b, Rgba::white(), roundRect(74, 22, 98, 106, 6));
    } else if (name == "play") {
        fill(b, Rgba::white(), [](float x, float y) {
            // A rounded triangle pointing right.
            float d1 = (32 - x);
            float d2 = ((x - 32) * 0.5f + (y - 64) * 0.866f) - 37;
            float d3 = ((x - 32) * 0.5f - (y - 64) * 0.866f) - 37;
            // The maximum keeps only what lies inside all three half-planes. Their normals have
            // unit length, so subtracting 4 moves each side out by 4 pixels: the left edge lands
            // at x = 28 and the tip at x = 114.
            return std::max(d1, std::max(d2, d3)) - 4;
        });
    } else if (name == "circle") {
        fill(b, Rgba::white(), circle(64, 64, 62));
    } else if (name == "button") {
        fill(b, Rgba::white(), roundRect(2, 2, 126, 126, 28));
    } else if (name == "panel") {
        // The shadow is the panel's own shape moved 4 right and 6 down, and must be drawn before
        // it.
        fill(b, Rgba(0, 0, 0, 0.35f), roundRect(6, 8, 126, 128, 20));
        fill(b, Rgba::white(), roundRect(2, 2, 122, 122, 20));
    } else if (name == "gift") {
        fill(b, Rgba(0.9f, 0.2f, 0.3f), roundRect(18, 48, 110, 118, 8));
        fill(b, Rgba(1, 0.3f, 0.4f), roundRect(12, 34, 116, 54, 6));
        fill(b, Rgba(1, 0.85f, 0.2f), roundRect(56, 34, 72, 118, 2));
        fill(b, Rgba(1, 0.85f, 0.2f), circle(50, 26, 12));
        fill(b, Rgba(1, 0.85f, 0.2f), circle(78, 26, 12));
    }
    return b;
}

// The sound toggle: a round button with a speaker, sound waves when on, a cross when off; the
// pressed pictures are darker.
Bitmap soundToggle(bool on, bool pressed) {
    const int s = 128;
    Bitmap b(s, s);
    // k multiplies the face and the ink alike, so the whole button dims together when pressed; the
    // shadow keeps its strength.
    const float k = pressed ? 0.72f : 1.0f;
    const Rgba face = on ? Rgba(0.16f * k, 0.72f * k, 0.46f * k) : Rgba(0.82f * k, 0.3f * k, 0.32f * k);
    fill(b, Rgba(0, 0, 0, 0.3f), circle(64, 68, 60));
    fill(b, face, circle(64, 64, 60));
    const Rgba ink = Rgba(k, k, k);
    fill(b, ink, roundRect(28, 50, 46, 78, 3));
    fill(b, ink, [](float x, float y) {
        // The speaker's cone: a trapezoid opening to the right.
        float half = 14 + (x - 44) * 0.9f;
        // The half-height grows from 14 at x = 44 to about 34 at x = 66. The cone starts 2 pixels
        // inside the speaker's body, so no gap shows between them.
        return std::max(std::max(44 - x, x - 66), std::abs(y - 64) - half);
    });
    if (on) {
        for (float r : {16.0f, 30.0f})
            fill(b, ink, [r](float x, float y) {
                // Taking the absolute distance to the circle of radius r turns it into a ring 8
                // pixels thick. The next line keeps only the part right of x = 70 and within 0.8 r
                // of the middle height, which leaves an arc.
                float ring = std::abs(std::hypot(x - 66, y - 64) - r) - 4;
                return std::max(ring, std::max(70 - x, std::abs(y - 64) - r * 0.8f));
            });
    } else {
        fill(b, ink, capsule(76, 50, 102, 78, 5));
        fill(b, ink, capsule(76, 78, 102, 50, 5));
    }
    return b;
}

// The desktop icon at s x s pixels: an orange ball on a rounded dark tile, a highlight and a
// speed trail; drawn on a 128-unit canvas scaled to the size, so every size is sharp.
Bitmap appIcon(int s) {
    Bitmap b(s, s);
    const float k = static_cast<float>(s) / 128.0f;
    // Pixel coordinates are divided by k to reach canvas units, and the distance is multiplied by
    // k to return to pixels, which keeps the soft edge one pixel wide. At s = 32, k is 0.25, so a
    // distance of 4 units becomes 1 pixel.
    auto scaled = [k](auto sdf) { return [=](float x, float y) { return sdf(x / k, y / k) * k; }; };
    fill(b, Rgba(0.1f, 0.12f, 0.22f), scaled(roundRect(4, 4, 124, 124, 26)));
    for (int i = 0; i < 3; ++i) {
        float y = 46 + static_cast<float>(i) * 18;
        // The trails fade downwards, with alphas 0.55, 0.43 and 0.31.
        fill(b, Rgba(0.35f, 0.8f, 1, 0.55f - 0.12f * static_cast<float>(i)),
             scaled(capsule(16, y, 60, y, 4.5f)));
    }
    fill(b, Rgba(0.75f, 0.3f, 0.05f), scaled(circle(76, 66, 38)));
    // The brighter disc is smaller and sits up and to the left, so the darker one beneath shows as
    // shading along the lower right.
    fill(b, Rgba(1, 0.55f, 0.15f), scaled(circle(72, 62, 33)));
    fill(b, Rgba(1, 0.85f, 0.55f, 0.9f), scaled(circle(62, 50, 10)));
    return b;
}

// A locked model's button: a dark tile with a padlock; lighter while pressed.
Bitmap lockedButton(bool pressed) {
    const int s = 128;
    Bitmap b(s, s);
    // k scales only part of each colour and a fixed amount is added, so the unpressed tile stays
    // visible: its red is 0.168, against 0.24 when pressed.
    const float k = pressed ? 1.0f : 0.55f;
    fill(b, Rgba(0, 0, 0, 0.35f), roundRect(4, 8, 126, 128, 24));
    fill(b, Rgba(0.16f * k + 0.08f, 0.17f * k + 0.08f, 0.30f * k + 0.1f), roundRect(2, 2, 124, 124, 24));
    const Rgba ink(0.55f + 0.3f * k, 0.58f + 0.3f * k, 0.7f + 0.25f * k);
    fill(b, ink, [](float x, float y) {
        // The shackle: a ring's upper half over the body.
        float ring = std::abs(std::hypot(x - 64, y - 54) - 17) - 5;
        return std::max(ring, y - 58);
    });
    // The two legs continue the ring downwards at 64 - 17 = 47 and 64 + 17 = 81. They span y 56 to
    // 68, overlapping both the ring's cut at 58 and the body's top at 62, so the padlock has no
    // gaps.
    fill(b, ink, [](float x, float y) { return std::max(std::abs(x - 47) - 5, std::abs(y - 62) - 6); });
    fill(b, ink, [](float x, float y) { return std::max(std::abs(x - 81) - 5, std::abs(y - 62) - 6); });
    fill(b, ink, roundRect(38, 62, 90, 100, 7));
    fill(b, Rgba(0.12f, 0.12f, 0.2f), circle(64, 78, 6));
    fill(b, Rgba(0.12f, 0.12f, 0.2f), roundRect(61, 78, 67, 92, 2));
    return b;
}

// The colour-hop cubes' marks for the colour-blind palette, one shape per palette index (a dot,
// bars, a cross), dark on white so that the texture only shades the cube's own colour.
Bitmap cubeMark(int index) {
    const int s = 128;
    Bitmap b(s, s, Rgba::white());
    const Rgba ink(0.28f, 0.28f, 0.3f);
    switch (index) {
    case 0: fill(b, ink, circle(64, 64, 30)); break;
    case 1:
        fill(b, ink, roundRect(22, 34, 106, 54, 6));
        fill(b, ink, roundRect(22, 74, 106, 94, 6));
        break;
    // Index 2 lands here, as would any index other than 0 and 1.
    default:
        fill(b, ink, capsule(32, 32, 96, 96, 10));
        fill(b, ink, capsule(32, 96, 96, 32, 10));
        break;
    }
    return b;
}

Bitmap grid() {
    const int s = 256;
    Bitmap b(s, s, Rgba(0.82f, 0.84f, 0.88f));
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if (x % 32 < 2 || y % 32 < 2)
                b.set(x, y, Rgba(0.62f, 0.65f, 0.72f));
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texgen OUTPUT_DIR\n");
        return 2;
    }
    fs::path out = argv[1];
    // The &= operator evaluates save even after an earlier failure, so one bad file does not stop
    // the others; && would skip them. The exit code is then 1, while wrong usage gives 2.
    bool ok = true;
    for (int i = 0; i < 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ball_%02d.png", i);
        ok &= save(out / "textures/balls" / name, ballSkin(i));
    }
    for (int i = 0; i < 64; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "cannon_%02d.png", i);
        ok &= save(out / "pictures/cannons" / name, cannon(i));
    }
    // The same string picks the drawing and names the file, so a new entry here also needs a
    // branch in icon.
    for (const char* n : {"coin", "gem", "star", "pause", "play", "circle", "button", "panel", "gift"})
        ok &= save(out / "pictures/ui" / (std::string(n) + ".png"), icon(n));
    for (bool on : {true, false})
        for (bool pressed : {false, true})
            ok &= save(out / "pictures/ui" /
                           (std::string("sound_") + (on ? "on" : "off") + (pressed ? "_pressed" : "") + ".png"),
                       soundToggle(on, pressed));
    ok &= save(out / "pictures/ui/locked_dark.png", lockedButton(false));
    ok &= save(out / "pictures/ui/locked_light.png", lockedButton(true));
    ok &= save(out / "textures/grid.png", grid());
    for (int i = 0; i < 3; ++i)
        ok &= save(out / "textures/hop" / ("cube_mark_" + std::to_string(i) + ".png"), cubeMark(i));
    for (int size : {32, 48, 64, 128, 256})
        ok &= save(out / "icons" / ("blitzorb_" + std::to_string(size) + ".png"), appIcon(size));
    return ok ? 0 : 1;
}
