// What the notification toolbar wrote into our buffer in the shell's process, or answered: button
// records in either layout, a rectangle and whether it can be clicked, a text length, a button count, a
// button state, and the text itself, all from another process.
// Input: one byte choosing the layout (bit 0) and what the rest is read as (bits 1-2), then the bytes.

#include "devices/tray_button.h"

#include "fuzz_support.h"

#include <cstdint>
#include <span>

using namespace tavimo;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const std::uint8_t choice = in.Byte();
    const PointerWidth width = (choice & 1) ? PointerWidth::Bits64 : PointerWidth::Bits32;
    const std::span<const std::uint8_t> rest = size > 0 ? std::span(data + 1, size - 1) : std::span(data, 0);

    switch ((choice >> 1) & 3) {
    case 0: {
        const auto button = DecodeButtonRecord(rest, width);
        Check(button.has_value() == (rest.size() >= ButtonRecordBytes(width)),
              "a record only from a whole one");
        if (button && width == PointerWidth::Bits32) {
            Check(button->text <= 0xFFFFFFFFu && button->data <= 0xFFFFFFFFu, "32-bit fields stay 32 bits");
            Check(TextIsPointer(*button) == (button->text > 0xFFFFu), "an address has its upper half set");
        }
        if (button && width == PointerWidth::Bits64) {
            Check(TextIsPointer(*button) == (button->text > 0xFFFFu), "an address lies above the indices");
        }
        break;
    }
    case 1: {
        const auto rect = DecodeButtonRect(rest);
        Check(rect.has_value() == (rest.size() >= kButtonRectBytes), "a rectangle only from 16 bytes");
        if (rect) {
            const std::int32_t clientLeft = in.Int();
            const std::int32_t clientTop = in.Int();
            const std::uint32_t point = PackClickPoint(clientLeft, clientTop, *rect);
            const auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(clientLeft) +
                                                        static_cast<std::uint32_t>(rect->left));
            const auto high = static_cast<std::uint16_t>(static_cast<std::uint32_t>(clientTop) +
                                                         static_cast<std::uint32_t>(rect->top));
            Check(point == (std::uint32_t{high} << 16 | low), "x low, y high, each its own 16 bits");

            // A toolbar as GetClientRect gives it: from 0,0 to a size a window can have.
            const auto size16 = [&in] {
                const std::int32_t low = in.Byte();
                return low | std::int32_t{in.Byte()} << 8;
            };
            const std::int32_t width = size16();
            const ButtonRect client{0, 0, width, size16()};
            if (ButtonLiesInside(client, *rect)) {
                Check(rect->left < rect->right && rect->top < rect->bottom, "a clickable button has an area");
                Check(PackClickPoint(client.left, client.top, *rect) ==
                          (static_cast<std::uint32_t>(rect->top) << 16 |
                           static_cast<std::uint32_t>(rect->left)),
                      "a click inside the toolbar lands on the button's corner, not a wrapped place");
            }
        }
        break;
    }
    case 2: {
        std::int64_t length = 0;
        for (int i = 0; i < 8; ++i) {
            length = static_cast<std::int64_t>(static_cast<std::uint64_t>(length) << 8 | in.Byte());
        }
        const std::size_t bytes = TextBytesToRead(length);
        Check(bytes == 0 || (length > 0 && bytes == static_cast<std::uint64_t>(length) * 2),
              "two bytes a character, or nothing");
        Check(bytes <= kRemoteBufferBytes, "never more than the buffer holds");

        // The same number as a button count and as a button state.
        const std::int64_t searched = ButtonsToSearch(length);
        Check(searched >= 0 && searched <= kMaxToolbarButtons, "never more buttons than a toolbar holds");
        Check(searched == length || length < 0 || length > kMaxToolbarButtons, "a plausible count is kept");
        Check(!StateShowsButton(length) || (length >= 0 && length <= 0xFF && (length & kButtonHidden) == 0),
              "a shown state is one byte without the hidden bit");
        break;
    }
    default: {
        const bool match = IsSafelyRemoveText(rest);
        Check(!match || rest.size() == kSafelyRemoveText.size() * 2, "exactly the tooltip, nothing more");
        if (match) {
            for (std::size_t i = 0; i < kSafelyRemoveText.size(); ++i) {
                Check((rest[2 * i] | rest[2 * i + 1] << 8) == kSafelyRemoveText[i], "the same characters");
            }
        }
        const auto layout = ShellPointerWidth(choice & 8, choice & 16, choice & 32);
        Check(!(choice & 8) || layout.has_value(), "a 64-bit build reads any shell");
        break;
    }
    }
    return 0;
}
