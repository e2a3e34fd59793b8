// Counting every allocation of a program through the global operator new.
#pragma once

/// The number of operator new calls so far in this program (the program links CountedAllocations.cpp,
/// which replaces the global operator new and delete).
long long CountedAllocations();
