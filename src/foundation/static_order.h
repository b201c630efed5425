#pragma once

namespace velmora {

// Values for [[gnu::init_priority]]. Such objects are built in this order before every ordinary static object of the
// library, in whichever file, and destroyed after them.
inline constexpr int kWebLinkOrder = 101;
inline constexpr int kAllocatorOrder = 102;
inline constexpr int kSharedTableOrder = 103;

}  // namespace velmora
