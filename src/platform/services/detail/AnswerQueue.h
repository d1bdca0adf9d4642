#pragma once

#include <functional>
#include <vector>

namespace eng::detail {

/// Answers of a service wait here until the next update, so callers always get them in a later
/// frame, on the thread that calls deliver().
class AnswerQueue {
public:
    void post(std::function<void()> answer) { pending_.push_back(std::move(answer)); }
    /// Runs what was posted before this call; answers posted while running wait for the next one.
    void deliver() {
        std::vector<std::function<void()>> now;
        now.swap(pending_);
        for (auto& answer : now)
            answer();
    }
    bool empty() const { return pending_.empty(); }

private:
    std::vector<std::function<void()>> pending_;
};

} // namespace eng::detail
