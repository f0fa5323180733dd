#pragma once
// Heap allocations of a benchmark program. alloc_counter.cpp replaces the global operator new
// and delete of every benchmark (it is linked into each one), so a benchmark reads the count
// before and after the code it measures. Bullet allocates through its own hook rather than
// operator new; a BulletAllocationsCounted routes it through the same counter while it lives.
//
// To find where steady-state allocations come from, TraceAllocations(n) records the call stack
// of the calling thread's next n allocations, and PrintTracedAllocations writes them (raw frames; pass the
// addresses to addr2line -f -C -i -e <benchmark>) without allocating itself.

#include <cstdio>

namespace bench {

// Allocations so far on the calling thread (operator new in every form, Bullet while counted);
// a background thread's allocations are its own.
long long Allocations();

class BulletAllocationsCounted {
public:
    BulletAllocationsCounted();
    ~BulletAllocationsCounted();
    BulletAllocationsCounted(const BulletAllocationsCounted&) = delete;
    BulletAllocationsCounted& operator=(const BulletAllocationsCounted&) = delete;
};

void TraceAllocations(int count);
void PrintTracedAllocations(std::FILE* out);

}  // namespace bench
