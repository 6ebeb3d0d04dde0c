#pragma once
namespace tandor {
// Hands heap memory that the process has freed back to the system. Releasing many browser pages
// frees a lot of small blocks that the allocator would otherwise keep for the life of the process.
void ReturnFreedMemory();
}  // namespace tandor
