// Failure path of VARNEL_ASSERT.
#include "platform/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
// Atomic, so the hook may be changed while another thread is failing a check.
std::atomic<VarnelAssertHook> g_hook{nullptr};
}

void SetVarnelAssertHook(VarnelAssertHook hook) {
    g_hook.store(hook);
}

VarnelAssertHook GetVarnelAssertHook() {
    return g_hook.load();
}

void VarnelAssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "varnel: check failed: %s (%s:%d)\n", condition, file, line);
#ifndef NDEBUG
    std::abort();
#else
    // Loaded once into a local: a hook cleared meanwhile cannot turn null between the test and the
    // call.
    if (VarnelAssertHook hook = g_hook.load()) {
        hook(condition, file, line);
    }
#endif
}
