// The two styles the program runs with when its style catalogue cannot be read.
#pragma once

#include "styles/StilEintrag.h"

#include <array>

/// "Jazz style" with its eight networks and "Pop style" with its two statistics files and no networks
/// (so that removing or renaming it never touches the jazz networks); both with chord schema 3. The
/// start-up adds them with Stilliste::AddStil when "Stilliste.txt" cannot be loaded.
std::array<StilEintrag, 2> BuildFallbackStyles();
