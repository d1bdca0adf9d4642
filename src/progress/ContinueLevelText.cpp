/*
 * Builds the label once, at start, so a level stored later does not show until start runs again.
 */
#include "progress/ContinueLevelText.h"

#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "progress/StoredKeys.h"

void ContinueLevelText::start() {
    const eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    // A missing store and a missing key both give the first level.
    const int level = store ? store->getInt(key, StoredKeys::kFirstLevel) : StoredKeys::kFirstLevel;
    if (eng::Text* t = label.get())
        t->text = prefix + std::to_string(level);
}

void ContinueLevelText::reflect(eng::Fields& f) {
    ENG_FIELD(f, label);
    ENG_FIELD(f, prefix);
    ENG_FIELD(f, key);
}
