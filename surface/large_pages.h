#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora {

// An allocator for the vector copy's large tables (docs/performance.md): a block of 2 MiB
// or more is placed on 2 MiB boundaries and offered to the system for large pages. The
// tables are read at random places (a hash of the dot's place), so with small pages nearly
// every lookup would also miss the address translation cache; a few large pages cover a
// whole table. Smaller blocks, and a system that declines, get ordinary memory.
template <class T> struct LargePageAllocator {
    using value_type = T;
    static constexpr std::size_t kLargePage = std::size_t(2) << 20;

    LargePageAllocator() = default;
    template <class U> LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargePage)
            return static_cast<T*>(::operator new(bytes));
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* block = std::aligned_alloc(kLargePage, rounded);
        if (!block)
            throw std::bad_alloc();
#if defined(__linux__)
        madvise(block, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kLargePage)
            ::operator delete(p);
        else
            std::free(p);
    }
    template <class U> bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T> using LargeVector = std::vector<T, LargePageAllocator<T>>;

} // namespace velmora
