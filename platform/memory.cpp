/*
 * Asks glibc's allocator to release its free heap pages, keeping no slack.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace qv::platform {

void give_back_free_memory() { ::malloc_trim(0); }

}  // namespace qv::platform
