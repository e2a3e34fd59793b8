// Files in a folder that this process is at work on, written down in that folder so that other
// programs' sweeps leave them alone while it runs.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Claims the file `name` of `folder` for this process, under a kind of work (such as "training"): the
/// process's claims of that kind are written to "<folder>/.<kind>-claims.<pid>", with the process's
/// stamp (ProcessStamp) in its first line and one name a line after it, through a temporary file renamed
/// into place, so that the claims file is always whole. False, with the reason in `error`, when the
/// claims file cannot be written: the name is then not claimed, and a sweep may take its file.
/// Thread-safe.
bool ClaimFile(const std::filesystem::path& folder, std::string_view kind, const std::string& name,
               std::string* error = nullptr);

/// Gives the claim up; the claims file goes with the last claim of its kind.
void ReleaseFile(const std::filesystem::path& folder, std::string_view kind, const std::string& name);

/// The claims of a kind in a folder, as ReadClaims found them.
struct FolderClaims {
    /// Names that running processes (this one too) claim.
    std::set<std::string> running;
    /// Names that running processes other than this one claim: work another process has under way.
    std::set<std::string> elsewhere;
    /// Names that processes which have ended claimed: what they left unsettled.
    std::set<std::string> ended;
    /// A claims file of a process that may still run could not be read: which names it claims is not
    /// known.
    bool unknown = false;
    /// The claims files of ended processes, and the temporary files of claims files whose writers
    /// ended, to be removed once their names are settled (RemoveEndedClaims).
    std::vector<std::filesystem::path> endedFiles;
};

/// The claims of `kind` in `folder`: only the claims files themselves are read (".<kind>-claims.<pid>"),
/// never a temporary file a writer is about to rename into place. Nothing is removed.
FolderClaims ReadClaims(const std::filesystem::path& folder, std::string_view kind);

/// Whether `name` has the shape of a claims file of any kind (".<kind>-claims.<pid>", or the temporary
/// file one is written through): a sweep of that kind reads every such file.
bool IsClaimsFileName(std::string_view name);

/// Removes the claims files of ended processes that ReadClaims found, once what they claimed is settled.
void RemoveEndedClaims(const FolderClaims& claims);

} // namespace platform
