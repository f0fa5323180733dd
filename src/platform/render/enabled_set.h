#pragma once
// The enabled instances of a render component type, for the window backend's draw walk (so a
// frame draws without searching the scene). Entries are added in OnEnable and removed in
// OnDisable and on destruction; nothing user-written runs while the backend walks them.

#include <algorithm>
#include <vector>

#include "platform/base/statics.h"

namespace engine::detail {

template <class T>
std::vector<T*>& EnabledSet() {
    return ResettableStatic<std::vector<T*>>();
}

template <class T>
void AddEnabled(T* item) {
    auto& v = EnabledSet<T>();
    if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
}

template <class T>
void RemoveEnabled(T* item) {
    std::erase(EnabledSet<T>(), item);
}

}  // namespace engine::detail
