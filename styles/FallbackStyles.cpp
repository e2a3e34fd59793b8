// The two styles the program runs with when its style catalogue cannot be read.
#include "styles/FallbackStyles.h"

#include "model/options/StyleNames.h"

namespace {

// Builds two complete entries in memory from fixed names, setting just the name, the chord schema
// and the file slots; the other fields keep the defaults of StilEintrag.
constexpr int kSchemaJazz = 3;

} // namespace

std::array<StilEintrag, 2> BuildFallbackStyles() {
    StilEintrag jazz;
    jazz.name = kJazzStyleName;
    jazz.akkordschema = kSchemaJazz;
    const std::array<const char*, 4> major = {"hfd_Jazzstil.net", "hud_Jazzstil.net", "hdd_Jazzstil.net",
                                              "ud_Jazzstil.net"};
    const std::array<const char*, 4> minor = {"hfm_Jazzstil.net", "hum_Jazzstil.net", "hdm_Jazzstil.net",
                                              "um_Jazzstil.net"};
    // Major fills slots 16 to 19 and minor 20 to 23, so each list must keep the net order 0 to 3.
    for (int net = 0; net < 4; ++net) {
        jazz.files[StilEintrag::NetzSlot(0, net)] = major[static_cast<std::size_t>(net)];
        jazz.files[StilEintrag::NetzSlot(1, net)] = minor[static_cast<std::size_t>(net)];
    }

    StilEintrag pop;
    pop.name = kPopStyleName;
    pop.akkordschema = kSchemaJazz;
    // With the network slots left empty, IsNetworkStyle is false and NamesFilesFor looks at these
    // statistics slots.
    pop.files[StilEintrag::MarkovSlot(0)] = "Popstil_d.mm";
    pop.files[StilEintrag::MarkovSlot(1)] = "Popstil_m.mm";
    return {jazz, pop};
}
