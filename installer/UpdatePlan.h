// Every target an update would touch, resolved the way the install run resolves it.
#pragma once

#include "installer/TargetPaths.h"
#include "installer/UpdateDescription.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vandre {

/// The folder of the user files: `name` below the documents folder when it is a bare name and stays
/// inside the documents folder (a link there leading out is refused).
std::optional<std::filesystem::path> ResolveUserFilesFolder(const std::filesystem::path& documents,
                                                            const std::string& name);

/// The file a data-file entry names: below the documents folder when it begins with "<U>", else below
/// the installation root (within its program areas). Nothing for an unsafe path or a folder.
std::optional<std::filesystem::path> ResolveDataFile(const std::string& written,
                                                     const std::filesystem::path& installRoot,
                                                     const std::filesystem::path& documents);

/// Why ResolveDataFile refuses a data file's path, as a short German phrase for the log.
std::string WhyDataFileRefused(const std::string& written, const std::filesystem::path& installRoot,
                               const std::filesystem::path& documents);

/// One entry of an update with the target it resolves to, or none when it is refused.
struct PlannedTarget {
    std::string entry;                           ///< as written in the update
    std::optional<std::filesystem::path> target; ///< canonical; nothing: refused
    std::filesystem::path base;                  ///< the folder it must stay inside (canonical)
};

/// Resolves the file entries of both lists and the data files of an update. Reads the description
/// and the file system only; changes nothing.
std::vector<PlannedTarget> PlanUpdate(const UpdateDescription& description,
                                      const std::filesystem::path& installRoot,
                                      const std::filesystem::path& documents);

} // namespace vandre
