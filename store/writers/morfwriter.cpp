/*
 * Composes a MORF section: optional header and records, then a directory of columns with one cell
 * per entry, then the tables of each entry. The setters only store; Compose does the work, both
 * for Build, which wants the bytes, and for LayoutOf, which wants the positions. Groups and prefix
 * tables share one numbering, groups first, and the records, the directory and Layout::tables all
 * follow it. Offsets are filled in once the part they point to has its place, so the order of
 * steps in Compose is the order of the bytes.
 */
#include "store/writers/morfwriter.h"

#include <stdexcept>

namespace velt::test {

namespace {

// Directory columns in units of n' (place columns are 4 bytes wide).
constexpr size_t kFormCountUnits = 2;
constexpr size_t kClassCountUnits = 4;
constexpr size_t kAlternationCountUnits = 22;
// In the order of Layout::tables: form bases, ending offsets, ending texts, row bytes with
// attributes, alternation offsets, alternation texts, alternation rows.
constexpr size_t kPlaceUnits[7] = {6, 10, 14, 18, 24, 28, 32};
constexpr size_t kDirectoryUnits = 36;

void Append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void AppendU16(Bytes& out, uint16_t value) {
    PutU16(out, out.size(), value);
}

// Zero-terminated texts one after the other, with one offset more than texts in front.
void AppendTexts(Bytes& out, const std::vector<std::string>& texts, size_t at[2]) {
    // at[0] receives the start of the offsets and at[1] that of the texts; offsets count from
    // at[1], so "a" and "bc" give 0, 2, 5 and the last one marks the end.
    at[0] = out.size();
    uint16_t offset = 0;
    for (const std::string& text : texts) {
        AppendU16(out, offset);
        offset = static_cast<uint16_t>(offset + text.size() + 1);
    }
    AppendU16(out, offset);
    at[1] = out.size();
    for (const std::string& text : texts)
        Append(out, text);
}

} // namespace

size_t MorfWriter::Layout::Cell(size_t units, size_t entry) const {
    bool place = false;
    for (size_t p : kPlaceUnits)
        place = place || p == units;
    return tableArea + units * column + (place ? 4 : 2) * entry;
}

MorfWriter& MorfWriter::SetHeader(bool withHeader) {
    header_ = withHeader;
    return *this;
}

MorfWriter& MorfWriter::SetLangId(uint16_t langId) {
    langId_ = langId;
    return *this;
}

MorfWriter& MorfWriter::SetVersion(uint16_t version) {
    version_ = version;
    return *this;
}

MorfWriter& MorfWriter::SetLetterSet(const std::string& letters) {
    hasLetterSet_ = true;
    letterSet_ = letters;
    return *this;
}

MorfWriter& MorfWriter::AddGroup(int16_t firstClass, int16_t classCount, uint16_t flags,
                                 MorfEntryDesc entry) {
    groups_.push_back({firstClass, classCount, flags, std::move(entry)});
    return *this;
}

MorfWriter& MorfWriter::AddPrefixTable(int16_t firstClass, int16_t classCount, uint16_t flags,
                                       MorfEntryDesc entry) {
    prefixTables_.push_back({firstClass, classCount, flags, std::move(entry)});
    return *this;
}

Bytes MorfWriter::Build() const {
    return Compose(nullptr);
}

MorfWriter::Layout MorfWriter::LayoutOf() const {
    Layout layout;
    Compose(&layout);
    return layout;
}

Bytes MorfWriter::Compose(Layout* layoutOut) const {
    Layout layout;
    std::vector<const Record*> entries;
    for (const Record& record : groups_)
        entries.push_back(&record);
    for (const Record& record : prefixTables_)
        entries.push_back(&record);
    const size_t count = entries.size();
    // An even column length keeps the place columns at multiples of four from tableArea: three
    // entries get four cells, the last left zero.
    layout.column = header_ ? (count + 1) / 2 * 2 : count;

    // With a header the image starts as the header and the morphology fields; the header itself
    // is written by LexHeadedSection at the end.
    Bytes out;
    if (header_) {
        // Sixty-four bytes for the header and sixteen for the fields are reserved now, so that
        // out.size() is already a position in the finished section.
        out.assign(80, 0);
        PutU16(out, 64, static_cast<uint16_t>(groups_.size()));
        PutU16(out, 66, static_cast<uint16_t>(prefixTables_.size()));
        layout.records = out.size();
        for (const Record* record : entries) {
            AppendU16(out, static_cast<uint16_t>(record->firstClass));
            AppendU16(out, static_cast<uint16_t>(record->classCount));
            AppendU16(out, record->flags);
            AppendU16(out, 0);
        }
        if (hasLetterSet_) {
            layout.letterSet = out.size();
            Append(out, letterSet_);
        }
        PutU32(out, 68, static_cast<uint32_t>(layout.records));
        PutU32(out, 72, static_cast<uint32_t>(layout.letterSet));
    }
    layout.tableArea = out.size();
    if (header_) PutU32(out, 76, static_cast<uint32_t>(layout.tableArea));
    const size_t area = layout.tableArea;
    out.resize(area + kDirectoryUnits * layout.column, 0);

    layout.tables.assign(count, std::vector<size_t>(7, 0));
    for (size_t e = 0; e < count; ++e) {
        const MorfEntryDesc& desc = entries[e]->entry;
        if (!desc.tables) {
            // This marks an entry without tables; its other cells stay zero. An entry with tables
            // stores its own index here.
            PutU16(out, layout.Cell(0, e), 0xFFFF);
            continue;
        }
        const size_t rows = desc.endings.size();
        const size_t forms = rows ? desc.endings[0].size() : static_cast<size_t>(desc.forms);
        PutU16(out, layout.Cell(0, e), static_cast<uint16_t>(e));
        PutU16(out, layout.Cell(kFormCountUnits, e), static_cast<uint16_t>(forms));
        PutU16(out, layout.Cell(kClassCountUnits, e), static_cast<uint16_t>(rows));
        PutU16(out, layout.Cell(kAlternationCountUnits, e),
               static_cast<uint16_t>(desc.alternations.size()));

        // Each form lists the distinct endings of its rows; a row's byte picks one of them.
        std::vector<std::string> endings;
        std::vector<uint16_t> bases(forms);
        std::vector<uint8_t> rowBytes(rows * forms);
        for (size_t f = 0; f < forms; ++f) {
            bases[f] = static_cast<uint16_t>(endings.size());
            for (size_t r = 0; r < rows; ++r) {
                const std::string& ending = desc.endings[r].at(f);
                // The search starts at the form's own base, so forms do not share endings. Rows
                // {a, b} and {a, c} give endings a, b, c, bases 0 and 1, and row bytes 0 0 and 0
                // 1.
                size_t k = bases[f];
                while (k < endings.size() && endings[k] != ending)
                    ++k;
                if (k == endings.size()) endings.push_back(ending);
                rowBytes[r * forms + f] = static_cast<uint8_t>(k - bases[f]);
            }
        }
        std::vector<size_t>& place = layout.tables[e];
        place[0] = out.size();
        for (uint16_t base : bases)
            AppendU16(out, base);
        size_t at[2];
        AppendTexts(out, endings, at);
        place[1] = at[0];
        place[2] = at[1];
        place[3] = out.size();
        out.insert(out.end(), rowBytes.begin(), rowBytes.end());
        // Attributes follow the row bytes without a place of their own, so they are found rows *
        // forms bytes after place[3].
        for (size_t r = 0; r < rows; ++r)
            out.push_back(r < desc.attributes.size() ? desc.attributes[r] : 0);
        AppendTexts(out, desc.alternations, at);
        place[4] = at[0];
        place[5] = at[1];
        place[6] = out.size();
        for (const std::vector<uint8_t>& row : desc.alternationRows)
            for (size_t f = 0; f < forms; ++f)
                out.push_back(f < row.size() ? row[f] : 0);
        for (size_t t = 0; t < 7; ++t) {
            const size_t offset = place[t] - area;
            // Only the low two bytes of a four-byte cell are written, so a larger offset cannot be
            // stored; CatchWriterFailure turns the throw into VELT_E_PACKING.
            if (offset > 0xFFFF) throw std::length_error("MORF entry tables beyond 64 KiB");
            PutU16(out, layout.Cell(kPlaceUnits[t], e), static_cast<uint16_t>(offset));
        }
    }

    if (layoutOut) *layoutOut = layout;
    if (header_) {
        // The 64 reserved bytes are dropped and replaced by a real header of the same length, so
        // the positions in layout stay valid.
        LexHeadedSection section("MORF", version_, langId_, Bytes(out.begin() + 64, out.end()));
        return section.Build();
    }
    out.push_back(ByteSum(out));
    return out;
}

void FixCheckByte(Bytes& section) {
    if (section.empty()) return;
    // The old check byte is left out of the sum, so repeated calls give the same result.
    section.back() = ByteSum(section.data(), section.size() - 1);
}

} // namespace velt::test
