// Bulk memory for large arrays: blocks of 4 MB and more are mappings of their own (so one never
// touched costs nothing to give back), and large blocks are kept for reuse and given back when
// memory runs short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace plat {

/// Memory for large byte buffers (on huge pages where the system offers them); FreeBulk frees it.
void* AllocateBulk(std::size_t bytes);
/// The same, cleared to zero bytes. Large blocks come cleared from the system, so pages that are
/// never written cost nothing.
void* AllocateBulkZeroed(std::size_t bytes);
/// Uninitialised memory for a large buffer of which only scattered parts are used, on small pages
/// even where the system would hand out huge ones: a part costs its own pages only.
void* AllocateSparse(std::size_t bytes);
void FreeBulk(void* p);

/// Keeps a block of bulk memory of bytes (16 MB and more; a smaller one is freed) for a later
/// TakeKeptBulk of the same size instead of freeing it: a large array that is filled again whole
/// then finds its pages in place, where fresh memory is cleared by the system page by page as it
/// is first written. At most two blocks of one size are kept: the older one goes, and a block of
/// another size frees them. When bulk memory runs short, the kept blocks are freed and the
/// allocation is tried once more.
void KeepBulk(void* p, std::size_t bytes);
/// A block kept of exactly bytes, as it was left, or null.
void* TakeKeptBulk(std::size_t bytes);
/// Frees the blocks kept for reuse (and the memory of a lazily read file kept for the next);
/// false when none was kept. An allocation of its own that found memory short calls it and tries
/// once more.
bool ReleaseKeptBulk();

/// Frees bulk memory held by a std::unique_ptr.
struct BulkDeleter
{
    void operator()(void* p) const { FreeBulk(p); }
};

/// Allocator of byte buffers that are filled at once: bulk memory, and new elements are left
/// uninitialised instead of being zeroed first.
template <typename T>
struct BulkAllocator
{
    using value_type = T;
    BulkAllocator() = default;
    template <typename U>
    BulkAllocator(const BulkAllocator<U>&) noexcept
    { }
    T* allocate(std::size_t n)
    {
        if (void* p = AllocateBulk(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { FreeBulk(p); }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const BulkAllocator&, const BulkAllocator&) { return true; }
};

using BulkBytes = std::vector<std::uint8_t, BulkAllocator<std::uint8_t>>;

/// The block kept by KeepSparse when it holds at least bytes (a size of the mapped blocks), as it
/// was left, with its size in capacity; null otherwise.
void* TakeKeptSparse(std::size_t bytes, std::size_t& capacity);
/// Frees a block of AllocateSparse of capacity bytes, of which touched bytes were written, or
/// keeps it for the next TakeKeptSparse when it is large and little of it was touched: a page
/// fresh from the system costs a clearing, a kept one nothing. One block is kept; it goes with
/// ReleaseKeptBulk.
void KeepSparse(void* p, std::size_t capacity, std::size_t touched);

} // namespace plat
