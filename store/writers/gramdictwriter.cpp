/*
 * Encodes the sections of a grammar dictionary and assembles them with the sections of a base
 * image into one container. GramDictWriter keeps an ordered list of names and bytes, filled from
 * the base by ContainerSections and then edited by Set and Drop. Nothing is laid out until Build,
 * which works on a local writer and so can be called again after further edits. When sealing is
 * on, Build adds the seal as the last section and fills it in once the whole image exists.
 */
#include "store/writers/gramdictwriter.h"

#include "engines/grammar/api/gramseal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace velt::test {

Bytes EncodeMessageSection(const std::vector<GramMessageEntry>& entries) {
    Bytes out;
    const auto put = [&out](const std::string& text) {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    };
    for (const GramMessageEntry& entry : entries) {
        put(entry.head);
        put(entry.explanation);
        for (const std::string& message : entry.messages)
            put(message);
        // This lone NUL is the empty string that ends the message list, so a message must not be
        // empty itself: it would look like the end.
        out.push_back(0);
    }
    return out;
}

std::string GramRuleHead(int phase, int ruleInPhase, const std::string& name) {
    return std::to_string(phase) + "." + std::to_string(ruleInPhase) + ". " + name;
}

std::vector<GramMessageEntry> PlaceholderMessages() {
    const int counts[] = {1, 1, 10, 17, 4, 1, 1, 2, 29};
    std::vector<GramMessageEntry> entries;
    for (int phase = 0; phase < 9; ++phase) {
        for (int rule = 0; rule < counts[phase]; ++rule) {
            std::string tag = std::to_string(phase);
            tag.append(".").append(std::to_string(rule));
            GramMessageEntry entry;
            entry.head = GramRuleHead(phase, rule, std::string("rule ").append(tag));
            entry.explanation = std::string("explanation ").append(tag);
            entry.messages.push_back(std::string("message ").append(tag).append(" %s"));
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

Bytes EncodeAbbrLines(const std::vector<std::string>& lines) {
    Bytes out;
    for (const std::string& line : lines) {
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

Bytes EncodePatternDirectory(const std::vector<PatternDirectoryEntry>& entries, int countOverride,
                             size_t tail) {
    Bytes out;
    // An override changes the count byte alone; every entry is still written, so the count and the
    // data can be made to disagree.
    out.push_back(static_cast<uint8_t>(countOverride >= 0 ? countOverride : entries.size()));
    for (const PatternDirectoryEntry& entry : entries) {
        std::string name = entry.name;
        // Pads short names and also cuts longer ones to 8 bytes, which keeps each entry at 16
        // bytes.
        name.resize(8, ' ');
        out.insert(out.end(), name.begin(), name.end());
        for (uint32_t value : {entry.first, entry.second}) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    out.insert(out.end(), tail, 0);
    return out;
}

std::string PatternKey(const std::string& id) {
    // For "10i" the letter goes to index 3 and the two digits to 6 and 7, giving "VI i  10". At
    // most four digits are taken, filling indexes 4 to 7, so they cannot overwrite the letter; an
    // empty id leaves the blanks.
    char key[9] = "VI      ";
    if (id.empty()) return key;
    key[3] = id.back();
    const size_t digits = std::min<size_t>(id.size() - 1, 4);
    for (size_t i = 0; i < digits; ++i)
        key[8 - digits + i] = id[i];
    return key;
}

std::vector<std::pair<std::string, Bytes>> ContainerSections(const Bytes& image) {
    std::vector<std::pair<std::string, Bytes>> sections;
    // An empty base ends here, before its directory is read.
    if (image.size() < kLexDirectoryAt + 1) return sections;
    Bytes copy = image;
    const LexDirectory directory(copy);
    for (unsigned i = 0; i < directory.Count(); ++i) {
        const size_t at = directory.NamePos(i);
        std::string name(reinterpret_cast<const char*>(image.data() + at), kLexNameSize);
        // Cuts the fixed-size name field at its first NUL. A name that fills the field has none,
        // but c_str supplies the end.
        name.resize(std::strlen(name.c_str()));
        const size_t from = directory.SectionPos(i);
        const size_t size = directory.SectionSize(i);
        // A section reaching past the end of the image stops the walk: those before it are kept,
        // and later ones are not looked at.
        if (from + size > image.size()) break;
        sections.emplace_back(name, Bytes(image.begin() + static_cast<ptrdiff_t>(from),
                                          image.begin() + static_cast<ptrdiff_t>(from + size)));
    }
    return sections;
}

GramDictWriter::GramDictWriter(Bytes base) : sections_(ContainerSections(base)) {}

GramDictWriter& GramDictWriter::Set(const std::string& name, Bytes bytes) {
    // Replacing in place keeps the section order of the base; a new name goes to the end.
    for (auto& section : sections_) {
        if (section.first == name) {
            section.second = std::move(bytes);
            return *this;
        }
    }
    sections_.emplace_back(name, std::move(bytes));
    return *this;
}

GramDictWriter& GramDictWriter::Drop(const std::string& name) {
    sections_.erase(std::remove_if(sections_.begin(), sections_.end(),
                                   [&](const auto& s) { return s.first == name; }),
                    sections_.end());
    return *this;
}

bool GramDictWriter::Has(const std::string& name) const {
    return std::any_of(sections_.begin(), sections_.end(),
                       [&](const auto& s) { return s.first == name; });
}

Bytes GramDictWriter::Build() const {
    LexWriter lex;
    lex.SetLangId(langId);
    // A seal taken over from the base is left out even when sealing is off, since it would
    // describe the old image.
    for (const auto& section : sections_)
        if (section.first != kGramSealSection) lex.Add(section.first, section.second);
    if (!sealed) return lex.Build();
    // The zero-filled section reserves the room, so the image already has its final size and
    // layout when the checksum is taken. The size then goes into the first 4 bytes of the seal and
    // the checksum into the next 4; any change to the image after that would make the checksum
    // stale.
    lex.Add(kGramSealSection, Bytes(kGramSealSize, 0));
    Bytes image = lex.Build();
    const LexDirectory directory(image);
    const size_t at = directory.SectionPos(static_cast<unsigned>(directory.Find(kGramSealSection)));
    // The CRC first: it counts the seal's own 8 bytes as zero.
    const uint32_t crc = gramseal::Crc32(0, image.data(), image.size());
    const uint32_t size = static_cast<uint32_t>(image.size());
    std::memcpy(image.data() + at, &size, sizeof size);
    std::memcpy(image.data() + at + 4, &crc, sizeof crc);
    return image;
}

} // namespace velt::test
