#include "devices/handle_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavimo {
namespace {

// The system's buffer, built field by field in either layout.
class Table {
  public:
    Table(std::size_t pointerBytes, std::uint64_t count) : width_(pointerBytes) {
        Put(count, width_);
        Put(0, width_); // reserved
    }
    Table& Record(const HandleEntry& e) {
        Put(0xFFFF'A000'0000'1000u, width_); // the object's kernel address, never read
        Put(e.processId, width_);
        Put(e.handle, width_);
        Put(e.access, 4);
        Put(0x7777, 2); // creator back-trace index
        Put(e.typeIndex, 2);
        Put(0x2, 4); // attributes
        Put(0, 4);   // reserved
        return *this;
    }
    std::vector<std::uint8_t> bytes;

  private:
    void Put(std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    std::size_t width_;
};

const HandleEntry kFile{0x1F34, 0x44, 0x0012019F, 37};
const HandleEntry kEvent{0x0410, 0x1FFC, 0x001F0003, 16};

TEST(HandleTable, DecodesEveryFieldInBothLayouts) {
    for (const std::size_t width : {std::size_t{4}, std::size_t{8}}) {
        const Table table = Table(width, 2).Record(kFile).Record(kEvent);
        EXPECT_EQ(table.bytes.size(), width == 8 ? 16 + 2 * 40u : 8 + 2 * 28u);
        EXPECT_EQ(DecodeHandleTable(table.bytes, width), (std::vector<HandleEntry>{kFile, kEvent})) << width;
    }
    // A 64-bit process id or handle keeps its upper half.
    const HandleEntry wide{0x1'0000'0008, 0x2'0000'0004, 1, 2};
    EXPECT_EQ(DecodeHandleTable(Table(8, 1).Record(wide).bytes, 8), std::vector<HandleEntry>{wide});
}

TEST(HandleTable, BelievesTheCountOnlyAsFarAsTheBytesGo) {
    struct Case {
        const char* what;
        std::size_t width;
        std::uint64_t count;
        int records;
        std::size_t cut; // bytes dropped from the end
        std::size_t decoded;
    };
    const Case cases[] = {
        {"count beyond the records", 8, 5, 2, 0, 2},
        {"huge count", 4, 0xFFFF'FFFF, 1, 0, 1},
        {"last record cut short", 8, 2, 2, 1, 1},
        {"count below the records", 4, 1, 2, 0, 1},
        {"no records", 8, 0, 0, 0, 0},
        {"header cut short", 8, 1, 0, 9, 0},
    };
    for (const Case& c : cases) {
        Table table(c.width, c.count);
        for (int i = 0; i < c.records; ++i) {
            table.Record(kFile);
        }
        table.bytes.resize(table.bytes.size() - c.cut);
        EXPECT_EQ(DecodeHandleTable(table.bytes, c.width).size(), c.decoded) << c.what;
    }
    EXPECT_TRUE(DecodeHandleTable(Table(8, 1).Record(kFile).bytes, 6).empty()) << "no such pointer width";
}

} // namespace
} // namespace tavimo
