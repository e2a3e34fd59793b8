// Users and what they own: the effective user, the owner of a file, file systems mounted read-only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace platform {

/// A user as the system numbers them.
using UserId = uid_t;

/// The user this process acts as.
UserId EffectiveUserId();

/// The owner of `path` (a link followed); nothing when it cannot be looked at.
std::optional<UserId> OwnerOf(const std::filesystem::path& path);

/// Whether `path` lies on a file system mounted read-only.
bool IsOnReadOnlyFileSystem(const std::filesystem::path& path);

} // namespace platform
