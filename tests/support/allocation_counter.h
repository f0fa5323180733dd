#pragma once
// Counts heap allocations for the steady-state allocation tests. Include this header from
// exactly ONE source file of a test program: it replaces the global operator new and delete for
// the whole program. Counting happens only inside a CountWindow, so gtest's own allocations
// around the measured code do not count. BulletAlloc/BulletFree (and any other library hook built
// on Counted) route a library's own allocator through the same counter.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace engine::testing::alloc {

inline bool g_counting = false;
inline long g_allocations = 0;

inline void* Counted(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

inline void* CountedAligned(std::size_t n, std::align_val_t a) {
    if (g_counting) ++g_allocations;
    std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}

inline void* BulletAlloc(std::size_t n) {
    if (g_counting) ++g_allocations;
    return std::malloc(n);
}
inline void BulletFree(void* p) { std::free(p); }

struct CountWindow {
    CountWindow() {
        g_allocations = 0;
        g_counting = true;
    }
    ~CountWindow() { g_counting = false; }
    CountWindow(const CountWindow&) = delete;
    CountWindow& operator=(const CountWindow&) = delete;
};

}  // namespace engine::testing::alloc

// The replacement pairs malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return engine::testing::alloc::Counted(n); }
void* operator new[](std::size_t n) { return engine::testing::alloc::Counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new(std::size_t n, std::align_val_t a) { return engine::testing::alloc::CountedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return engine::testing::alloc::CountedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace engine::testing::alloc;  // NOLINT: the test file's own names read as before
