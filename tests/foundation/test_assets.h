#pragma once
// Assets for foundation tests, owned by the world's asset database as in a real run: they must
// outlive the scene objects that subscribe to them, which a test-local asset would not.

#include <memory>
#include <string>

#include "support/world.h"

namespace foundation_test {

template <class T>
T* NewAsset(engine::testing::World& w, const std::string& path) {
    return static_cast<T*>(w.content().assets().Add(path, std::make_unique<T>()));
}

}  // namespace foundation_test
