/*
 * Counts, for one group of classes, how many articles use each pair of class and variant, and
 * turns the counts into record descriptions. The first pass over the articles fills a map per
 * class row with lemma counts and letters, and a gender mask per row; the second writes one record
 * per map entry. The new-word class gets its entry between the two, so it has a record even when
 * no article uses it.
 */
#include "tools/lexcore/clsalt.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "tools/lexcore/lexout.h"

namespace velt::lexcore {

namespace {

// Searches from the last group down and takes the first that starts at or below the number, which
// relies on the groups being in ascending order of firstClass. A number below all of them gives
// -1.
int GroupOfClass(const LanguageSpec& language, int16_t number) {
    for (int g = static_cast<int>(language.groups.size()) - 1; g >= 0; --g)
        if (number >= language.groups[static_cast<size_t>(g)].firstClass) return g;
    return -1;
}

struct RecordUse {
    uint32_t lemmas = 0;
    std::set<uint8_t> letters;
};

// The length of the stem alternation of the article's first form (its third class number).
size_t AlternationLength(const GroupTables* tables, const _VELT_Article& article) {
    if (!tables || article.classCount < 3) return 0;
    const size_t row = static_cast<size_t>(static_cast<uint16_t>(article.classes[1]));
    const size_t form = static_cast<size_t>(static_cast<uint16_t>(article.classes[2]));
    if (row >= tables->alternationRows.size() || form >= tables->alternationRows[row].size())
        return 0;
    const size_t text = tables->alternationRows[row][form];
    return text < tables->alternations.size() ? tables->alternations[text].size() : 0;
}

} // namespace

std::vector<test::ClsAltClassDesc> ClsAltClasses(const LanguageSpec& language, int group,
                                                 size_t classCount, const GroupTables* tables,
                                                 const std::vector<_VELT_Article>& articles) {
    const int16_t first = language.groups[static_cast<size_t>(group)].firstClass;
    const int16_t newWordClass = language.newWordClass;
    // Per row: the records by variant, and the genders of the row's nouns.
    std::vector<std::map<int, RecordUse>> uses(classCount);
    std::vector<uint8_t> genders(classCount, 0);
    for (const _VELT_Article& article : articles) {
        if (article.classCount < 1 || GroupOfClass(language, article.classes[0]) != group) continue;
        const int row = article.classes[0] - first;
        if (row < 0 || static_cast<size_t>(row) >= classCount) continue;
        // The second class number: the stem alternation row, or the case kind of a group
        // without endings (an abbreviation); the readers look a record up by it either way.
        const int variant = article.classCount > 1 ? article.classes[1] : 0;
        RecordUse& use = uses[static_cast<size_t>(row)][variant];
        ++use.lemmas;
        // The length is bounded by the array, so a word that fills it without a NUL is not read
        // past its end.
        const size_t length = strnlen(article.word, sizeof article.word);
        // Capped at the word's length so that the index below cannot wrap. With 5 letters and an
        // alternation of 2, the letter taken is at index 2, the last one of the stem.
        const size_t alternation = std::min(AlternationLength(tables, article), length);
        use.letters.insert(static_cast<uint8_t>(
            length == alternation ? '!' : article.word[length - alternation - 1]));
        // The mask belongs to the row, not the variant, so every record of a class carries the
        // genders of all its nouns.
        if (group == language.genderGroup && article.classCount > 3)
            genders[static_cast<size_t>(row)] |= static_cast<uint8_t>(article.classes[3] & 7);
    }
    // Indexing the map creates the entry if it is absent; with no lemmas it yields weight 0 and
    // data of just the NUL.
    if (newWordClass >= first && static_cast<size_t>(newWordClass - first) < classCount)
        (void)uses[static_cast<size_t>(newWordClass - first)][0];
    std::vector<test::ClsAltClassDesc> classes(classCount);
    for (size_t row = 0; row < classCount; ++row) {
        for (const auto& [variant, use] : uses[row]) {
            test::ClsAltRecordDesc record;
            record.variantKey = static_cast<uint8_t>(variant);
            record.value7 = genders[row];
            // Two lemmas give 0, three give 3, and 70000 is held at 65535, the most the field can
            // carry.
            record.value = use.lemmas < kClsAltRareBelow
                               ? 0
                               : static_cast<uint16_t>(std::min<uint32_t>(use.lemmas, 0xFFFF));
            for (uint8_t letter : use.letters)
                record.data.push_back(letter);
            record.data.push_back(0);
            classes[row].records.push_back(record);
        }
    }
    return classes;
}

} // namespace velt::lexcore
