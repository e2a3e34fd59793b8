// Fuzz target of the restore run: any backup record in a backup folder that holds kept files, a kept
// folder and the support library, restored into a sandbox whose installation holds a link leading
// outside. Whatever the record says, nothing outside the installation and the documents changes.
// Records hold full paths, and the sandbox's folders differ from run to run: "@I", "@D" and "@O" in the
// input stand for the installation, the documents and the outside.
#include "fuzz/InstallerSandbox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsandbox::Sandbox sandbox;
    sandbox.Reset("");
    const std::filesystem::path backup = sandbox.Backup();
    fuzzsandbox::Write(backup / "a.txt", "kept a");
    fuzzsandbox::Write(backup / "a.txt~001", "kept a, second");
    fuzzsandbox::Write(backup / "old" / "o.txt", "kept folder");
    fuzzsandbox::Write(backup / "libdorsk.so", "kept library");
    std::string record(reinterpret_cast<const char*>(data), size);
    for (const auto& [mark, folder] :
         {std::pair{"@I", sandbox.Install()}, std::pair{"@D", sandbox.Documents()},
          std::pair{"@O", sandbox.Outside()}}) {
        for (std::size_t at = record.find(mark); at != std::string::npos; at = record.find(mark, at + 1)) {
            record.replace(at, 2, folder.string());
        }
    }
    fuzzsandbox::Write(backup / "brevant-software-Backup.ini", record);
    {
        const std::unique_ptr<vandre::UpdateInstaller> installer = sandbox.Start(backup);
        if (!installer->IsRestoreMode()) {
            std::abort();
        }
        installer->RunRestore();
        installer->ShutDown();
    }
    sandbox.CheckOutsideUntouched();
    return 0;
}
