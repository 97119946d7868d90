// Builds "MORF" sections for tests: paradigm groups and prefix tables with their endings, class
// attributes and alternations, with the common section header or without it (the table area
// alone, for a factory that presets its group records). Endings are given per class row and form
// as plain text; the writer makes the form bases, ending rows and offset tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/writers/lexwriter.h"

namespace velt::test {

// The tables of one entry (a paradigm group or a prefix table).
struct MorfEntryDesc {
    // False writes table id -1: the entry has no tables (the reader takes its record's number of
    // class numbers as its class count).
    bool tables = true;
    // [row][form]: every row has the same number of forms F.
    std::vector<std::vector<std::string>> endings;
    // One per row; missing ones are 0.
    std::vector<uint8_t> attributes;
    std::vector<std::string> alternations;
    // [alternation row][form]: alternation indexes; missing bytes are 0.
    std::vector<std::vector<uint8_t>> alternationRows;
    // Forms when there are no ending rows to tell them (F of an entry with no rows).
    int16_t forms = 0;

    // An entry without tables.
    static MorfEntryDesc None() {
        MorfEntryDesc desc;
        desc.tables = false;
        return desc;
    }
};

class MorfWriter : public LexSectionWriter {
public:
    // Where the parts of the built section lie (offsets from the section's start).
    struct Layout {
        size_t records = 0;   // group records (sections with a header)
        size_t letterSet = 0; // 0 when none is written
        size_t tableArea = 0;
        size_t column = 0; // n': cells per directory column
        // Tables of entry e: the start of table t (in the order of tagMorfTable).
        std::vector<std::vector<size_t>> tables;

        // The directory cell of an entry in the column at `units` x n' (place cells are 4
        // bytes wide, the others 2).
        size_t Cell(size_t units, size_t entry) const;
    };

    // With the common header (the default) or the table area alone.
    MorfWriter& SetHeader(bool withHeader);
    MorfWriter& SetLangId(uint16_t langId);
    MorfWriter& SetVersion(uint16_t version);
    // The letter set, written behind the group records; without it the offset is 0.
    MorfWriter& SetLetterSet(const std::string& letters);

    // Paradigm groups come first in the table area, then prefix tables, each in the order added.
    MorfWriter& AddGroup(int16_t firstClass, int16_t classCount, uint16_t flags,
                         MorfEntryDesc entry = {});
    MorfWriter& AddPrefixTable(int16_t firstClass, int16_t classCount, uint16_t flags,
                               MorfEntryDesc entry = {});

    Bytes Build() const override;
    Layout LayoutOf() const;

private:
    struct Record {
        int16_t firstClass;
        int16_t classCount;
        uint16_t flags;
        MorfEntryDesc entry;
    };
    Bytes Compose(Layout* layout) const;

    bool header_ = true;
    uint16_t langId_ = 1049;
    uint16_t version_ = 1;
    bool hasLetterSet_ = false;
    std::string letterSet_;
    std::vector<Record> groups_;
    std::vector<Record> prefixTables_;
};

// Sets the trailing check byte of a section after a test changed other bytes.
void FixCheckByte(Bytes& section);

} // namespace velt::test
