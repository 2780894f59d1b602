#pragma once
// While it lives, a window's modal show runs `runner` on the shown window in place of
// waiting for the user (the window's setModalRunner hook); it takes the hook away again.

#include <functional>

template <typename Window> struct ModalRunner {
    explicit ModalRunner(std::function<void(Window &)> runner) { Window::setModalRunner(std::move(runner)); }
    ~ModalRunner() { Window::setModalRunner({}); }
    ModalRunner(const ModalRunner &) = delete;
    ModalRunner &operator=(const ModalRunner &) = delete;
};
