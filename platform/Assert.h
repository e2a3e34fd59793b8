// The one check for programming errors: it stops a debug build and recovers in a release build.
#pragma once

/// Called when a VARNEL_ASSERT fails. Debug builds abort; release builds report the failure on
/// standard error (and through the hook, when one is set) and let the caller recover.
void VarnelAssertFailed(const char* condition, const char* file, int line);

/// Receives failed checks in release builds, for example to write them to the log.
using VarnelAssertHook = void (*)(const char* condition, const char* file, int line);
void SetVarnelAssertHook(VarnelAssertHook hook);
/// The hook set last; null when none is.
VarnelAssertHook GetVarnelAssertHook();

/// Evaluates to the condition, so that release code can write `if (!VARNEL_ASSERT(ok)) return;`.
#define VARNEL_ASSERT(cond) ((cond) ? true : (VarnelAssertFailed(#cond, __FILE__, __LINE__), false))
