#include "progress/Sound.h"

void Sound::reflect(eng::Fields& f) {
    f.field("name", name);
    f.field("clip", clip);
    f.field("volume", volume);
    f.field("pitch", pitch);
    f.field("loop", loop);
    f.field("playOnAwake", playOnAwake);
    // `source` is made on creation; scenes never set it.
}
