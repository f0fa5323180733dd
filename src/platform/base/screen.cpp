/*
 * Keeps one process-wide width and height in a ResettableStatic, so Statics::ResetAll brings back
 * 1080x1920; SetSize holds both at 1 or more, usable as divisors.
 */
#include "platform/base/screen.h"

#include "platform/base/statics.h"

namespace engine {
namespace {

struct ScreenState {
    int width = 1080;
    int height = 1920;
};

ScreenState& ScreenSize() { return ResettableStatic<ScreenState>(); }

}  // namespace

int Screen::width() { return ScreenSize().width; }
int Screen::height() { return ScreenSize().height; }
void Screen::SetSize(int width, int height) {
    ScreenSize().width = width > 0 ? width : 1;
    ScreenSize().height = height > 0 ? height : 1;
}

}  // namespace engine
