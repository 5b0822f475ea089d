#pragma once
// Memory a large answer took goes back to the system once the answer is done with, instead of
// staying with the process for good.
#include <cstddef>

namespace mac::appserver {

// Above this size an answer counts as large.
inline constexpr std::size_t kLargeAnswerBytes = 1u << 20;

// Once per process: a large block always gets pages of its own, which go back to the system
// when it is freed. (The allocator otherwise learns from each freed large block to keep the
// next ones of that size in its heap, where they stay after they are freed.)
void KeepLargeBlocksApart();

// Gives back to the system the free memory of every heap, after a large answer.
void GiveBackFreeMemory();

}  // namespace mac::appserver
