/*
 * Gives each object an instance id and a liveness slot, whose generation decides whether handles
 * to the object still read it.
 */
#include "platform/core/object.h"

namespace engine {
namespace detail {

std::uint32_t ObjectTable::Acquire(Object* o, std::uint32_t& generation) {
    if (_slots.empty()) _slots.push_back({nullptr, 0xffffffffu});
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back({});
    }
    _slots[index].object = o;
    generation = _slots[index].generation;
    return index;
}

void ObjectTable::Kill(std::uint32_t slot) {
    auto& s = _slots[slot];
    // The check lets MarkDead and the later destructor both come here while the generation rises
    // only once, say from 1 to 2.
    if (s.object) {
        s.object = nullptr;
        ++s.generation;
        // After 0xffffffff the count wraps to 0, which belongs to default handles, so it restarts
        // at 1.
        if (s.generation == 0) s.generation = 1;
    }
}

void ObjectTable::Release(std::uint32_t slot) {
    Kill(slot);
    _free.push_back(slot);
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
