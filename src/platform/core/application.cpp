#include "platform/core/application.h"

#include "platform/core/statics.h"

namespace engine {

namespace {
struct FrameRate {
    int value = Application::kDefaultTargetFrameRate;
};
}  // namespace

int Application::TargetFrameRate() { return ResettableStatic<FrameRate>().value; }

void Application::SetTargetFrameRate(int fps) {
    ResettableStatic<FrameRate>().value = fps > 0 ? fps : kDefaultTargetFrameRate;
}

}  // namespace engine
