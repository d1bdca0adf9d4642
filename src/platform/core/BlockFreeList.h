#pragma once

#include <cstddef>

namespace eng {

/// Spare memory blocks of one size, kept as a stack threaded through the blocks themselves. A
/// block waiting here is out of bounds to the address sanitizer, as a freed one would be, so a
/// use after release is still caught. No lock: its owner keeps it per thread or behind its own.
class BlockFreeList {
public:
    /// Takes `block` (at least `bytes` long, pointer-aligned) until it is popped again.
    void push(void* block, std::size_t bytes) noexcept;
    /// The block pushed last, usable again for `bytes`, or null when none is waiting.
    void* pop(std::size_t bytes) noexcept;

    bool empty() const { return head_ == nullptr; }
    std::size_t size() const { return count_; }

private:
    struct Block {
        Block* next;
    };
    Block* head_ = nullptr;
    std::size_t count_ = 0;
};

} // namespace eng
