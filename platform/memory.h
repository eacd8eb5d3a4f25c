// Memory a long-running program no longer uses, handed back to the system.
#pragma once

namespace qv::platform {

// Returns the free memory at the top and in the middle of the heap to the
// system, so that a program asleep keeps only what it holds.
void give_back_free_memory();

}  // namespace qv::platform
