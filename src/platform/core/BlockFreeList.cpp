/*
 * Keeps spare blocks as a linked stack whose links sit in the blocks' own first bytes, so the list
 * needs no memory of its own.
 */
#include "platform/core/BlockFreeList.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ENG_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ENG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ENG_POISON(p, n) ((void)(p), (void)(n))
#define ENG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng {

void BlockFreeList::push(void* block, std::size_t bytes) noexcept {
    auto* b = static_cast<Block*>(block);
    b->next = head_;
    head_ = b;
    ++count_;
    // Poisoned last, since the link above is written into the block.
    ENG_POISON(b, bytes);
}

void* BlockFreeList::pop(std::size_t bytes) noexcept {
    Block* b = head_;
    if (!b)
        return nullptr;
    // Must precede the read of b->next, which lies in poisoned memory.
    ENG_UNPOISON(b, bytes);
    head_ = b->next;
    --count_;
    return b;
}

} // namespace eng
