// The request's scores in the notation format: its reader and writer in the two-staff layout.
#include "exchange/requests/NotationRequestFiles.h"

#include "model/xml/XMLNode.h"

// NOT YET CONNECTED: the notation format's reader and writer are not in the program yet. Until they
// are, no score can be read (every compose or analyse request answers "brvx file does not exist" or,
// for an inline tree, composes an empty score) and no result file is written (error 7).

bool NotationRequestFiles::ReadFile(CVarnelDoc& /*doc*/, const std::filesystem::path& /*path*/,
                                    int /*melodyVoice*/) {
    return false;
}

void NotationRequestFiles::ReadTree(CVarnelDoc& /*doc*/, const XMLNode& /*score*/, int /*melodyVoice*/) {}

std::unique_ptr<XMLNode> NotationRequestFiles::BuildTree(const CVarnelDoc& /*doc*/, bool /*symbols*/) {
    return std::make_unique<XMLNode>("score");
}

bool NotationRequestFiles::WriteFile(const CVarnelDoc& /*doc*/, const std::filesystem::path& /*path*/,
                                     bool /*symbols*/) {
    return false;
}
