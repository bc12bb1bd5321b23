// The shell's allocator, which counts what it hands out.

#include <cstdlib>

#include "ShellShared.h"

std::atomic<int> ShellImpl::LiveAllocations{0};

void* CoTaskMemAlloc(std::size_t cb) {
    void* P = std::malloc(cb == 0 ? 1 : cb);
    if (P != nullptr) ++ShellImpl::LiveAllocations;
    return P;
}

void CoTaskMemFree(void* pv) {
    if (pv == nullptr) return;
    --ShellImpl::LiveAllocations;
    std::free(pv);
}
