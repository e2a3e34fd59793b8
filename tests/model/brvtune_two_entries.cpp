// A playback library for the binding tests that exports only C00 and C20.
#include "model/sound/BrvtuneEntries.h"
#include "model/sound/TuneRecords.h"

extern "C" {

BRVTUNE_ENTRY int32_t C00(int32_t* version, int32_t* build) {
    *version = 0x02000001;
    *build = 77;
    return 0;
}

BRVTUNE_ENTRY int32_t C20(struct TuneNote* note) {
    note->noteId = 4242;
    return 4242;
}

} // extern "C"
