// Bulk memory for large arrays: blocks of 4 MB and more are mappings of their own, given back
// whole; large blocks are kept for reuse, and given back when memory runs short.
#include "platform/bulkmemory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace plat {

namespace {

// The blocks kept for reuse: at most two, of one size.
constexpr std::size_t kSmallestKept = std::size_t(16) << 20;
constexpr std::size_t kKeptBlocks = 2;

struct KeptBlocks
{
    std::mutex lock;
    std::size_t bytes = 0;
    std::vector<void*> blocks;
};

KeptBlocks& Kept()
{
    // Never destroyed: a block may be kept after the statics have gone at exit.
    static KeptBlocks* const kept = new KeptBlocks;
    return *kept;
}

} // namespace

void KeepBulk(void* p, std::size_t bytes)
{
    if (!p)
        return;
    if (bytes < kSmallestKept) {
        FreeBulk(p);
        return;
    }
    std::vector<void*> dropped;
    {
        KeptBlocks& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.bytes != bytes) {
            dropped.swap(kept.blocks);
            kept.bytes = bytes;
        }
        if (kept.blocks.size() == kKeptBlocks) {
            dropped.push_back(kept.blocks.front());
            kept.blocks.erase(kept.blocks.begin());
        }
        kept.blocks.push_back(p);
    }
    for (void* q : dropped)
        FreeBulk(q);
}

void* TakeKeptBulk(std::size_t bytes)
{
    KeptBlocks& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.bytes != bytes || kept.blocks.empty())
        return nullptr;
    void* p = kept.blocks.back();
    kept.blocks.pop_back();
    return p;
}

namespace {

bool ReleaseKeptSparse();

} // namespace

bool ReleaseKeptBulk()
{
    std::vector<void*> dropped;
    {
        KeptBlocks& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.lock);
        dropped.swap(kept.blocks);
    }
    for (void* q : dropped)
        FreeBulk(q);
    const bool sparse = ReleaseKeptSparse();
    return !dropped.empty() || sparse;
}

namespace {

constexpr std::size_t kHuge = std::size_t(2) << 20;

// Blocks of this size and more are mappings of their own: fresh from the system (and so cleared),
// on 2 MB pages where they are meant to be filled, and given back whole. A block no page of which
// was ever touched has nothing mapped, so giving it back costs no other processor a flush.
constexpr std::size_t kMappedBlock = 2 * kHuge;

struct Mappings
{
    std::mutex lock;
    std::unordered_map<void*, std::size_t> lengths;
};

Mappings& LiveMappings()
{
    // Never destroyed: a block may be freed after the statics have gone at exit.
    static Mappings* const mappings = new Mappings;
    return *mappings;
}

// A mapping of bytes on 2 MB boundaries: on huge pages when huge, on small pages only otherwise.
// Null when the system or the table of mappings has no room.
void* MapBlock(std::size_t bytes, bool huge)
{
    const std::size_t length = (bytes + kHuge - 1) / kHuge * kHuge;
    void* const raw = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    // The 2 MB boundary inside, and what lies before and after it given back (never touched).
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t begin = (at + kHuge - 1) & ~(std::uintptr_t(kHuge) - 1);
    if (begin > at)
        (void)::munmap(raw, begin - at);
    if (const std::size_t tail = at + length + kHuge - (begin + length))
        (void)::munmap(reinterpret_cast<void*>(begin + length), tail);
    void* const p = reinterpret_cast<void*>(begin);
    (void)::madvise(p, length, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    try {
        Mappings& mappings = LiveMappings();
        const std::lock_guard<std::mutex> hold(mappings.lock);
        mappings.lengths.emplace(p, length);
    } catch (const std::bad_alloc&) {
        (void)::munmap(p, length);
        return nullptr;
    }
    return p;
}

// Gives back a block of MapBlock; false for any other.
bool UnmapBlock(void* p)
{
    std::size_t length = 0;
    {
        Mappings& mappings = LiveMappings();
        const std::lock_guard<std::mutex> hold(mappings.lock);
        const auto found = mappings.lengths.find(p);
        if (found == mappings.lengths.end())
            return false;
        length = found->second;
        mappings.lengths.erase(found);
    }
    (void)::munmap(p, length);
    return true;
}

// A block of bytes: large ones mapped (huge: on 2 MB pages), smaller ones from malloc, cleared
// when zeroed asks for it (a mapping is cleared already). When memory runs short, the blocks kept
// for reuse are freed and the allocation is tried once more.
void* AllocateBlock(std::size_t bytes, bool huge, bool zeroed)
{
    const auto once = [&]() -> void* {
        if (bytes >= kMappedBlock)
            return MapBlock(bytes, huge);
        return zeroed ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    };
    void* p = once();
    if (!p && ReleaseKeptBulk())
        p = once();
    return p;
}

} // namespace

void* AllocateBulk(std::size_t bytes)
{
    // Large buffers on 2 MB pages: faulting in a 130 MB file page by page costs several times
    // the read itself.
    return AllocateBlock(bytes, true, false);
}

void* AllocateBulkZeroed(std::size_t bytes)
{
    return AllocateBlock(bytes, true, true);
}

void* AllocateSparse(std::size_t bytes)
{
    return AllocateBlock(bytes, false, false);
}

void FreeBulk(void* p)
{
    if (p && !UnmapBlock(p))
        std::free(p);
}

namespace {

// The memory of a lazily read file kept for the next: one block, while at most this much of it
// was read into.
constexpr std::size_t kKeptSparseTouched = std::size_t(4) << 20;

struct KeptSparse
{
    std::mutex lock;
    void* p = nullptr;
    std::size_t bytes = 0;
};

KeptSparse& Sparse()
{
    // Never destroyed: a reader may go after the statics at exit.
    static KeptSparse* const kept = new KeptSparse;
    return *kept;
}

// Frees the kept memory of a lazily read file; false when none was kept.
bool ReleaseKeptSparse()
{
    void* dropped = nullptr;
    {
        KeptSparse& kept = Sparse();
        const std::lock_guard<std::mutex> hold(kept.lock);
        dropped = std::exchange(kept.p, nullptr);
        kept.bytes = 0;
    }
    FreeBulk(dropped);
    return dropped != nullptr;
}

} // namespace

void* TakeKeptSparse(std::size_t bytes, std::size_t& capacity)
{
    if (bytes < kMappedBlock)
        return nullptr;
    KeptSparse& kept = Sparse();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (!kept.p || kept.bytes < bytes)
        return nullptr;
    capacity = std::exchange(kept.bytes, 0);
    return std::exchange(kept.p, nullptr);
}

void KeepSparse(void* p, std::size_t capacity, std::size_t touched)
{
    if (!p)
        return;
    void* dropped = p;
    if (capacity >= kMappedBlock && touched <= kKeptSparseTouched) {
        KeptSparse& kept = Sparse();
        const std::lock_guard<std::mutex> hold(kept.lock);
        dropped = kept.p;
        kept.p = p;
        kept.bytes = capacity;
    }
    FreeBulk(dropped);
}

} // namespace plat
