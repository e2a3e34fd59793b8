// Fuzz target of the install run: any "vandre.ini" is installed, with backups, into a sandbox whose
// installation holds a link leading outside. Whatever the description says, nothing outside the
// installation, the update and the documents changes, and the run ends.
#include "fuzz/InstallerSandbox.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsandbox::Sandbox sandbox;
    sandbox.Reset(std::string(reinterpret_cast<const char*>(data), size));
    {
        const std::unique_ptr<vandre::UpdateInstaller> installer = sandbox.Start(sandbox.Update());
        installer->RunInstall();
        installer->ShutDown();
    }
    sandbox.CheckOutsideUntouched();
    return 0;
}
