#pragma once

#include <utility>

#include "platform/data/Problem.h"

namespace eng {

/// A value plus everything that went wrong producing it. Content errors travel as these, never as
/// exceptions; a result with problems holds whatever partial value its producer documents.
template <class T> struct Result {
    T value{};
    Problems problems;

    bool ok() const { return problems.empty(); }
    explicit operator bool() const { return ok(); }
};

} // namespace eng
