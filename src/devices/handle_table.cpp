#include "devices/handle_table.h"

#include "devices/little_endian.h"

namespace tavimo {

std::vector<HandleEntry> DecodeHandleTable(std::span<const std::uint8_t> bytes, std::size_t pointerBytes) {
    if (pointerBytes != 4 && pointerBytes != 8) {
        return {};
    }
    const bool wide = pointerBytes == 8;
    const std::size_t header = wide ? kHandleHeaderBytes64 : kHandleHeaderBytes32;
    const std::size_t record = wide ? kHandleRecordBytes64 : kHandleRecordBytes32;
    if (bytes.size() < header) {
        return {};
    }
    // A count beyond the bytes returned is believed only as far as the bytes go.
    const std::uint64_t stated = ReadLittleEndian(bytes, 0, pointerBytes);
    const std::size_t whole = (bytes.size() - header) / record;
    const std::size_t count = stated < whole ? static_cast<std::size_t>(stated) : whole;

    // Record: object, process id, handle value (pointer-sized each), access (4), creator back-trace
    // index (2), object type index (2), attributes (4), reserved (4).
    const std::size_t pid = pointerBytes;
    const std::size_t value = 2 * pointerBytes;
    const std::size_t access = 3 * pointerBytes;
    const std::size_t type = access + 6;
    std::vector<HandleEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> r = bytes.subspan(header + i * record, record);
        entries.push_back({ReadLittleEndian(r, pid, pointerBytes), ReadLittleEndian(r, value, pointerBytes),
                           static_cast<std::uint32_t>(ReadLittleEndian(r, access, 4)),
                           static_cast<std::uint16_t>(ReadLittleEndian(r, type, 2))});
    }
    return entries;
}

} // namespace tavimo
