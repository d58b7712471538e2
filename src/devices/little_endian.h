#pragma once
// Reading the little-endian fields of a record another party wrote: plain C++, no system header, for
// the decoders that the fuzz build compiles natively.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavimo {

// `size` bytes (at most 8) at an offset the caller has checked against the span's size.
inline std::uint64_t ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                      std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i > 0; --i) {
        value = (value << 8) | bytes[offset + i - 1];
    }
    return value;
}

} // namespace tavimo
