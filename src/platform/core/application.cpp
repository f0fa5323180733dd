/*
 * Keeps the requested frame rate in a resettable static and reads the application's identity from
 * the current engine's project.
 */
#include "platform/core/application.h"

#include "platform/base/statics.h"
#include "platform/core/engine.h"

namespace engine {

namespace {
struct FrameRate {
    int value = Application::kDefaultTargetFrameRate;
};
}  // namespace

int Application::TargetFrameRate() { return ResettableStatic<FrameRate>().value; }

void Application::SetTargetFrameRate(int fps) {
    // Zero and negative values become the default, so SetTargetFrameRate(0) stores 60 and the
    // value stays at least 1.
    ResettableStatic<FrameRate>().value = fps > 0 ? fps : kDefaultTargetFrameRate;
}

const std::string& Application::identifier() { return Engine::Current().project().applicationIdentifier; }
const std::string& Application::storeHost() { return Engine::Current().project().storeHost; }

}  // namespace engine
