#include "platform/core/Random.h"

#include <utility>

namespace eng {

int Random::range(int a, int b) {
    if (b <= a)
        return a;
    // Draw in 64 bits so b - a never overflows.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(a + static_cast<int64_t>(d(engine_)));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so both 0 and 1 are reachable.
    uint64_t bits = engine_() >> 40;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::range(float a, float b) {
    if (b < a)
        std::swap(a, b);
    float r = a + (b - a) * value();
    return r > b ? b : r;
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrLength() <= 1.0f)
            return p;
    }
}

} // namespace eng
