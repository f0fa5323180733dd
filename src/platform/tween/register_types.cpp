/*
 * Fills a TypeRegistry with name and value pairs for the tween enums, generating the Ease list in
 * a loop and spelling the other three out by hand.
 */
#include "platform/tween/register_types.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/math/ease.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tween_handle.h"

namespace engine {

void RegisterTweenTypes(TypeRegistry& registry) {
    std::vector<std::pair<std::string, Ease>> eases;
    // The cast from the index holds only while the Ease values run from 0 to kEaseCount - 1
    // without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        auto ease = static_cast<Ease>(i);
        eases.emplace_back(std::string(EaseName(ease)), ease);
    }
    registry.Enum<Ease>("Ease", std::move(eases));
    using tween::AxisConstraint;
    using tween::LoopType;
    using tween::RotateMode;
    // Unlike Ease, these lists do not follow their enums: a new enumerator stays unknown to the
    // registry until its pair is added here.
    registry.Enum<LoopType>("LoopType", {{"Restart", LoopType::Restart},
                                         {"Yoyo", LoopType::Yoyo},
                                         {"Incremental", LoopType::Incremental}});
    registry.Enum<RotateMode>("RotateMode", {{"Fast", RotateMode::Fast},
                                             {"FastBeyond360", RotateMode::FastBeyond360},
                                             {"WorldAxisAdd", RotateMode::WorldAxisAdd},
                                             {"LocalAxisAdd", RotateMode::LocalAxisAdd}});
    registry.Enum<AxisConstraint>("AxisConstraint", {{"None", AxisConstraint::None},
                                                     {"X", AxisConstraint::X},
                                                     {"Y", AxisConstraint::Y},
                                                     {"Z", AxisConstraint::Z}});
}

}  // namespace engine
