// Builds "CLSALT" sections for tests: paradigm groups, each with its classes in class-number
// order, each class with its list of alternative records. The writer lays out the group, class
// and record tables and the data area, and ends every class run and record list with its
// terminator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/writers/lexwriter.h"

namespace velt::test {

struct ClsAltRecordDesc {
    uint8_t variantKey = 0;
    bool mark = true;
    uint8_t value7 = 0; // 7 bits
    uint16_t value = 0;
    Bytes data; // copied into the data area; the record points at it
};

struct ClsAltClassDesc {
    bool mark = true;
    std::vector<ClsAltRecordDesc> records;
};

class ClsAltWriter : public LexSectionWriter {
public:
    // Where the tables of the built section lie.
    struct Layout {
        size_t groups = 0;
        size_t classes = 0;
        size_t records = 0;
        size_t data = 0;
        // Byte position of each group's class run and of each class's record list.
        std::vector<size_t> runs;
        std::vector<std::vector<size_t>> lists;
    };

    ClsAltWriter& SetLangId(uint16_t langId);
    // Groups take the indexes 0, 1, ... in the order added.
    ClsAltWriter& AddGroup(uint16_t firstClass, std::vector<ClsAltClassDesc> classes,
                           bool mark = true);

    Bytes Build() const override;
    Layout LayoutOf() const;

private:
    struct Group {
        uint16_t firstClass;
        bool mark;
        std::vector<ClsAltClassDesc> classes;
    };
    Bytes Compose(Layout* layout) const;

    uint16_t langId_ = 1049;
    std::vector<Group> groups_;
};

} // namespace velt::test
