// How many entries the bounded records of one world keep: the SDK stand-ins'
// recent events, the recording audio back-end's requests and the ad decision
// log. Each record has its own default; a run may set one bound for all of
// them before they are first written (the soak keeps them small, so they are
// full within its warm-up and their filling never reads as growth).
#pragma once

#include <cstddef>

namespace korveld {

// The current world's bound, or `ownDefault` while none is set (or without a world).
size_t KeptRecords(size_t ownDefault);
// Sets the bound for the current world; 0 goes back to each record's own default.
void SetKeptRecords(size_t kept);

}  // namespace korveld
