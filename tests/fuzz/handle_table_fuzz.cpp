// The system's handle list as NtQuerySystemInformation returns it: a stated count and records in the
// layout of either pointer width.
// Input: one byte choosing the pointer width (bit 0: 8 bytes, else 4; bit 1: a width no system has),
// then the buffer.

#include "devices/handle_table.h"

#include "fuzz_support.h"

#include <cstdint>
#include <span>

using namespace tavimo;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const std::uint8_t choice = in.Byte();
    const std::size_t width = (choice & 2) ? 6 : (choice & 1) ? 8 : 4;
    const std::span<const std::uint8_t> rest = size > 0 ? std::span(data + 1, size - 1) : std::span(data, 0);

    const auto entries = DecodeHandleTable(rest, width);
    if (width == 6) {
        Check(entries.empty(), "only the two real layouts are read");
        return 0;
    }
    const std::size_t header = width == 8 ? kHandleHeaderBytes64 : kHandleHeaderBytes32;
    const std::size_t record = width == 8 ? kHandleRecordBytes64 : kHandleRecordBytes32;
    if (rest.size() < header) {
        Check(entries.empty(), "nothing without a whole header");
        return 0;
    }
    std::uint64_t stated = 0;
    for (std::size_t i = width; i > 0; --i) {
        stated = stated << 8 | rest[i - 1];
    }
    const std::size_t whole = (rest.size() - header) / record;
    Check(entries.size() == (stated < whole ? stated : whole), "the stated count, as far as the bytes go");
    for (const HandleEntry& entry : entries) {
        Check(width == 8 || (entry.processId <= 0xFFFFFFFFu && entry.handle <= 0xFFFFFFFFu),
              "32-bit fields stay 32 bits");
    }
    return 0;
}
