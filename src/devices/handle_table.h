#pragma once
// The system's handle list (every open handle of every process, as NtQuerySystemInformation returns it
// for SystemExtendedHandleInformation), decoded from its bytes. A plain function over bytes with no
// system header: the buffer's count and records come from the system and are not trusted.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavimo {

struct HandleEntry {
    std::uint64_t processId = 0;
    std::uint64_t handle = 0;    // the handle's value in its process
    std::uint32_t access = 0;    // the access it was granted
    std::uint16_t typeIndex = 0; // the object type (File, Event, ...), numbered by the running system
    bool operator==(const HandleEntry&) const = default;
};

// The layout follows the pointer width of the process that asked (4 or 8 bytes): a count and a
// reserved field, each pointer-sized, then one record per handle (28 or 40 bytes).
inline constexpr std::size_t kHandleHeaderBytes32 = 8;
inline constexpr std::size_t kHandleHeaderBytes64 = 16;
inline constexpr std::size_t kHandleRecordBytes32 = 28;
inline constexpr std::size_t kHandleRecordBytes64 = 40;

// Every whole record the buffer holds, up to the count it states; nothing for a buffer shorter than
// its header or a pointer size other than 4 or 8.
std::vector<HandleEntry> DecodeHandleTable(std::span<const std::uint8_t> bytes, std::size_t pointerBytes);

} // namespace tavimo
