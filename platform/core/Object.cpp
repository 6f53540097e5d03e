/*
 * Hands out table slots by index and generation, reusing freed slots last in, first out.
 */
#include "platform/core/Object.h"

Handle ObjectTable::Add(Object* o) {
    auto& s = slots_;
    auto& f = freeList_;
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back(ObjectSlot{});
    }
    s[index].ptr = o;
    return Handle{index, s[index].gen};
}

void ObjectTable::Remove(Handle h) {
    auto& s = slots_;
    if (h.index == 0 || h.index >= s.size() || s[h.index].gen != h.gen) return;
    s[h.index].ptr = nullptr;
    // Outdates handles still held to this slot before its reuse: once {5, 1} is removed, the next
    // object there gets {5, 2}.
    s[h.index].gen++;
    freeList_.push_back(h.index);
}

size_t ObjectTable::LiveCount() {
    size_t n = 0;
    for (const ObjectSlot& s : slots_)
        if (s.ptr) n++;
    return n;
}
