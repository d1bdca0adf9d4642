#include "progress/Sound.h"

void Sound::reflect(eng::Fields& f) {
    ENG_FIELD(f, name);
    ENG_FIELD(f, clip);
    ENG_FIELD(f, volume);
    ENG_FIELD(f, pitch);
    ENG_FIELD(f, loop);
    ENG_FIELD(f, playOnAwake);
    // `source` is made on creation; scenes never set it.
}
