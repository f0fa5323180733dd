/*
 * Counts heap allocations per thread by replacing the global new and delete with versions built on
 * malloc and free, and by lending Bullet a pair of hooks that do the same. Each allocating path
 * goes through Count before it asks for memory, so failed requests are counted too. While a trace
 * is armed, Count also stores call stacks in a static table, which is printed and emptied later.
 * Arm the trace, run the code, then print, all on one thread.
 */
#include "support/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace bench {

namespace {

// Per thread: a frame is charged with what its own thread allocates, not with the work of a
// background writer running beside it.
thread_local long long g_allocations = 0;

// The table has a fixed size and static storage, so recording a stack needs no heap memory of its
// own.
constexpr int kTraceSlots = 16384;
constexpr int kTraceDepth = 24;
struct Trace {
    void* frames[kTraceDepth];
    int depth;
    std::size_t size;
};
Trace g_traces[kTraceSlots];
thread_local int g_traceLeft = 0;  // only the thread that asked traces
int g_traced = 0;
thread_local bool g_inTrace = false;

void Count(std::size_t n) {
    ++g_allocations;
    if (g_traceLeft > 0 && !g_inTrace && g_traced < kTraceSlots) {
        // If backtrace allocates, it re-enters Count; the flag lets that allocation be counted but
        // keeps it from recursing into another trace.
        g_inTrace = true;
        Trace& t = g_traces[g_traced++];
        t.depth = backtrace(t.frames, kTraceDepth);
        t.size = n;
        --g_traceLeft;
        g_inTrace = false;
    }
}

void* Plain(std::size_t n) {
    Count(n);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a non-null pointer even for size 0.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* Aligned(std::size_t n, std::align_val_t a) {
    Count(n);
    const std::size_t al = static_cast<std::size_t>(a);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
    // alignment 64 become 128.
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}

void* BulletAlloc(std::size_t n) {
    Count(n);
    return std::malloc(n);
}
void BulletFree(void* p) { std::free(p); }

}  // namespace

long long Allocations() { return g_allocations; }

BulletAllocationsCounted::BulletAllocationsCounted() { btAlignedAllocSetCustom(BulletAlloc, BulletFree); }
// Null arguments put Bullet's default functions back. The hooks are global to the process, so the
// first counter destroyed ends counting for others still alive.
BulletAllocationsCounted::~BulletAllocationsCounted() { btAlignedAllocSetCustom(nullptr, nullptr); }

void TraceAllocations(int count) {
    void* warm[2];
    backtrace(warm, 2);  // the first call loads the unwinder, which allocates
    g_traced = 0;
    // Armed last, so the warm-up call above uses up none of the requested traces. A count of zero
    // or less records nothing.
    g_traceLeft = count < kTraceSlots ? count : kTraceSlots;
}

void PrintTracedAllocations(std::FILE* out) {
    // Recording stops first, so allocations made while printing do not enter the table being read.
    g_traceLeft = 0;
    std::fflush(out);
    for (int i = 0; i < g_traced; ++i) {
        std::fprintf(out, "allocation %d (%zu bytes):\n", i + 1, g_traces[i].size);
        // backtrace_symbols_fd writes straight to the descriptor, past the stream's buffer;
        // without this flush the heading could appear after its frames.
        std::fflush(out);
        backtrace_symbols_fd(g_traces[i].frames, g_traces[i].depth, fileno(out));
    }
    g_traced = 0;
}

}  // namespace bench

// The replacement pairs malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return bench::Plain(n); }
void* operator new[](std::size_t n) { return bench::Plain(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // The nothrow forms report failure by returning null, so they call malloc directly instead of
    // Plain, which throws.
    bench::Count(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    bench::Count(n);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return bench::Aligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return bench::Aligned(n, a); }
// Blocks from malloc and from aligned_alloc are both released by free, so every form of delete can
// share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
