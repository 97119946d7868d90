/*
 * Builds a CLSALT section in memory from groups of classes and their records. Compose reserves the
 * group and class tables at full size, then walks the groups once, filling both tables while it
 * appends records and gathers their data in a buffer that goes last. LayoutOf runs the same pass
 * and keeps only the offsets, so they match what Build produces.
 */
#include "store/writers/clsaltwriter.h"

#include <map>
#include <stdexcept>
#include <string>

namespace velt::test {

namespace {
// The 64 header bytes, the group count at 64 and four 32-bit offsets at 68 to 80 end at 84.
constexpr size_t kTablesAt = 84;
constexpr uint32_t kTerminator = 0xFFFFFFFFu;
} // namespace

ClsAltWriter& ClsAltWriter::SetLangId(uint16_t langId) {
    langId_ = langId;
    return *this;
}

ClsAltWriter& ClsAltWriter::AddGroup(uint16_t firstClass, std::vector<ClsAltClassDesc> classes,
                                     bool mark) {
    // The group record stores this count in one byte.
    if (classes.size() > 255) throw std::length_error("at most 255 classes in a group");
    groups_.push_back({firstClass, mark, std::move(classes)});
    return *this;
}

Bytes ClsAltWriter::Build() const {
    return Compose(nullptr);
}

ClsAltWriter::Layout ClsAltWriter::LayoutOf() const {
    Layout layout;
    Compose(&layout);
    return layout;
}

Bytes ClsAltWriter::Compose(Layout* layoutOut) const {
    Layout layout;
    // Section offsets; the 64-byte header is put in front by LexHeadedSection.
    Bytes out(kTablesAt, 0);
    PutU16(out, 64, static_cast<uint16_t>(groups_.size()));

    layout.groups = out.size();
    out.resize(out.size() + 8 * groups_.size(), 0);

    layout.classes = out.size();
    // Each group's run takes one entry more than its classes, for the terminator: groups of 2 and
    // 3 classes need 3 + 4 = 7 entries, 28 bytes.
    size_t entries = 0;
    for (const Group& group : groups_)
        entries += group.classes.size() + 1;
    out.resize(out.size() + 4 * entries, 0);

    layout.records = out.size();
    Bytes data;
    std::map<std::string, size_t> shared;
    size_t entry = 0;
    for (size_t g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        const size_t record = layout.groups + 8 * g;
        out[record] = group.mark ? 1 : 0;
        out[record + 1] = static_cast<uint8_t>(group.classes.size());
        PutU16(out, record + 2, static_cast<uint16_t>(entry));
        PutU16(out, record + 4, group.firstClass);
        layout.runs.push_back(layout.classes + 4 * entry);
        layout.lists.emplace_back();
        for (const ClsAltClassDesc& classDesc : group.classes) {
            const size_t at = layout.classes + 4 * entry++;
            // Counted in 4-byte units from the first record: a class with one 8-byte record and
            // its terminator puts the next class 3 further on.
            const size_t position = (out.size() - layout.records) / 4;
            if (position > 0xFFFF) throw std::length_error("record table beyond 256 KiB");
            out[at] = classDesc.mark ? 1 : 0;
            PutU16(out, at + 2, static_cast<uint16_t>(position));
            layout.lists.back().push_back(out.size());
            for (const ClsAltRecordDesc& r : classDesc.records) {
                const size_t pos = out.size();
                out.resize(pos + 8, 0);
                // Bit 0 is the mark, bits 1 to 7 the low seven bits of value7: a set mark with
                // value7 5 gives 1 + 10 = 11.
                out[pos] = static_cast<uint8_t>((r.mark ? 1 : 0) | ((r.value7 & 0x7F) << 1));
                out[pos + 1] = r.variantKey;
                PutU16(out, pos + 2, r.value);
                // Equal data is stored once: the records address it by a 16-bit offset.
                const std::string key(r.data.begin(), r.data.end());
                auto known = shared.find(key);
                if (known == shared.end()) {
                    // Only the start of an item has to fit 16 bits; the item itself may run past
                    // that.
                    if (data.size() > 0xFFFF) throw std::length_error("data area beyond 64 KiB");
                    known = shared.emplace(key, data.size()).first;
                    data.insert(data.end(), r.data.begin(), r.data.end());
                }
                PutU16(out, pos + 4, static_cast<uint16_t>(known->second));
            }
            PutU32(out, out.size(), kTerminator);
        }
        PutU32(out, layout.classes + 4 * entry++, kTerminator);
    }

    layout.data = out.size();
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, 68, static_cast<uint32_t>(layout.groups));
    PutU32(out, 72, static_cast<uint32_t>(layout.classes));
    PutU32(out, 76, static_cast<uint32_t>(layout.records));
    PutU32(out, 80, static_cast<uint32_t>(layout.data));
    if (layoutOut) *layoutOut = layout;
    // The 64 placeholder bytes made the offsets count from the header's start; they are dropped
    // here to make way for the real header.
    return LexHeadedSection("CLSALT", 1, langId_, Bytes(out.begin() + 64, out.end())).Build();
}

} // namespace velt::test
