#pragma once

#include <cstddef>
#include <vector>

/// A first-in-first-out queue on a ring that grows only when full: a pool that takes and gives
/// back the same few objects allocates nothing once it has held its largest count.
template <class T> class PoolQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void reserve(std::size_t n) {
        if (n > ring_.size())
            grow(n);
    }
    void push(T value) {
        if (count_ == ring_.size())
            grow(ring_.empty() ? 8 : ring_.size() * 2);
        ring_[(head_ + count_) % ring_.size()] = std::move(value);
        ++count_;
    }
    /// The head, taken out; call only when not empty.
    T pop() {
        T out = std::move(ring_[head_]);
        head_ = (head_ + 1) % ring_.size();
        --count_;
        return out;
    }
    const T& front() const { return ring_[head_]; }
    /// Element i from the head.
    const T& at(std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }

private:
    void grow(std::size_t n) {
        std::vector<T> next(n);
        for (std::size_t i = 0; i < count_; ++i)
            next[i] = std::move(ring_[(head_ + i) % ring_.size()]);
        ring_ = std::move(next);
        head_ = 0;
    }
    std::vector<T> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};
