#include "platform/base/statics.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void Statics::Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void Statics::ResetAll() {
    // Index loop: a reset may register further resets (first use of another static).
    auto& resets = Resets();
    for (std::size_t i = 0; i < resets.size(); ++i) {
        auto fn = resets[i];
        fn();
    }
}

}  // namespace engine
