#pragma once
// The enabled instances of a render component type, for the window backend's draw walk (so a
// frame draws without searching the scene). Entries are added in OnEnable and removed in
// OnDisable and on destruction; nothing user-written runs while the backend walks them.
//
// Each instance keeps its position in the set (EnabledSlot), so switching one on or off is O(1):
// removal moves the last entry into the hole. The draw order is therefore the order of the set,
// not of enabling; nothing drawn depends on it (opaque meshes, particles and trails are each
// drawn depth-tested).

#include <cstdint>
#include <vector>

#include "platform/base/statics.h"

namespace engine::detail {

struct EnabledSlot {
    std::int32_t index = -1;
};

template <class T>
std::vector<T*>& EnabledSet() {
    return ResettableStatic<std::vector<T*>>();
}

template <class T>
void AddEnabled(T* item, EnabledSlot& slot) {
    auto& v = EnabledSet<T>();
    auto i = static_cast<std::size_t>(slot.index);
    if (slot.index >= 0 && i < v.size() && v[i] == item) return;
    slot.index = static_cast<std::int32_t>(v.size());
    v.push_back(item);
}

template <class T>
void RemoveEnabled(T* item, EnabledSlot& slot) {
    auto& v = EnabledSet<T>();
    auto i = static_cast<std::size_t>(slot.index);
    // A stale slot (the statics were reset under us) removes nothing.
    if (slot.index >= 0 && i < v.size() && v[i] == item) {
        v[i] = v.back();
        v.pop_back();
        if (i < v.size()) v[i]->EnabledSlotOf().index = static_cast<std::int32_t>(i);
    }
    slot.index = -1;
}

}  // namespace engine::detail
