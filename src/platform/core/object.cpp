/*
 * Gives each object a numbered slot whose generation tells live handles from dead ones.
 * Construction acquires a slot, MarkDead ends its liveness early, and destruction does the same if
 * still needed and returns the slot for reuse.
 */
#include "platform/core/object.h"

namespace engine {
namespace detail {
namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
}  // namespace

std::vector<ObjectSlot>& ObjectTable::Slots() {
    // Slot 0 is never handed out, so a default Ref (slot 0, generation 0) is always dead.
    static std::vector<ObjectSlot> slots(1, ObjectSlot{nullptr, 0xffffffffu});
    return slots;
}

std::uint32_t ObjectTable::Acquire(Object* o, std::uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = o;
    // A reused slot keeps its raised generation: if the first object had 1, the next one gets 2,
    // and handles holding 1 stay dead.
    generation = slots[index].generation;
    return index;
}

void ObjectTable::Kill(std::uint32_t slot) {
    auto& s = Slots()[slot];
    // MarkDead may come before the destructor's Release; the null check lets the generation rise
    // once per object.
    if (s.object) {
        s.object = nullptr;
        ++s.generation;
        // Generation 0 belongs to empty handles, so a wrap skips it.
        if (s.generation == 0) s.generation = 1;
    }
}

void ObjectTable::Release(std::uint32_t slot) {
    Kill(slot);
    FreeSlots().push_back(slot);
}
}  // namespace detail

namespace {
int& NextInstanceId() {
    static int next = 0;
    return next;
}
}  // namespace

Object::Object() : _instanceId(++NextInstanceId()) { _slot = detail::ObjectTable::Acquire(this, _generation); }
Object::Object(std::string name) : Object() { _name = std::move(name); }
Object::~Object() { detail::ObjectTable::Release(_slot); }
void Object::MarkDead() { detail::ObjectTable::Kill(_slot); }

}  // namespace engine
