/*
 * On an F12 press, picks a file name from the local time and queues a capture with the
 * RenderSystem, which writes the file at its next render.
 */
#include "platform/render/ScreenshotKey.h"

#include <cstdio>

#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace eng {

ScreenshotKey::ScreenshotKey(World& world, std::filesystem::path folder) : folder_(std::move(folder)) {
    world.system<InputSystem>();
    world.system<RenderSystem>();
}

void ScreenshotKey::onInput(World& world) {
    if (!world.system<InputSystem>().input().getKeyDown(Key::F12))
        return;
    LocalDateTime t = world.clock().localNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    std::filesystem::path file = folder_ / (std::string("screenshot-") + stamp + ".png");
    // The queued file is not on disk yet, so the last name is compared as well; a second press
    // within the same second then gets the suffix "-2".
    for (int n = 2; std::filesystem::exists(file) || file == last_; ++n)
        file = folder_ / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    last_ = file;
    world.system<RenderSystem>().captureScreenshot(file);
    world.log().line("screenshot: " + file.string());
}

} // namespace eng
