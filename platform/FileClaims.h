// Files in a folder that this process is at work on, written down in that folder so that other
// programs' sweeps leave them alone while it runs.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace platform {

/// Claims the file `name` of `folder` for this process, under a kind of work (such as "training"): the
/// process's claims of that kind are written to "<folder>/.<kind>-claims.<pid>", with the process's
/// stamp (ProcessStamp) in its first line and one name a line after it. Thread-safe.
void ClaimFile(const std::filesystem::path& folder, std::string_view kind, const std::string& name);

/// Gives the claim up; the claims file goes with the last claim of its kind.
void ReleaseFile(const std::filesystem::path& folder, std::string_view kind, const std::string& name);

/// The names of `folder` that running processes (this one too) claim for `kind`. The claims files of
/// processes that have ended are removed.
std::set<std::string> ClaimedFiles(const std::filesystem::path& folder, std::string_view kind);

} // namespace platform
