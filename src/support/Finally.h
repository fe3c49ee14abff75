#pragma once
#include <utility>

// Runs its action when the scope ends, also when an error leaves it.
template <class F>
class Finally {
public:
    explicit Finally(F action) : action_(std::move(action)) {}
    ~Finally() { action_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F action_;
};
