#include "tools/lexbuild/participles.h"

#include <algorithm>
#include <map>
#include <set>

#include "morph/lang/morfrus.h"

namespace velt::lexbuild {
namespace {

// The entries a table needs for these letters: one per distinct tail, since the table is read
// from the adjective ending towards the word's start.
size_t EntriesOf(const std::set<std::string>& letters) {
    std::set<std::string> tails;
    for (const std::string& text : letters)
        for (size_t k = 0; k < text.size(); ++k)
            tails.insert(text.substr(k));
    return tails.size();
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::vector<ParticipleTable> ParticipleTables(const std::vector<const GroupTables*>& tables,
                                              const std::vector<_VELT_Article>& articles) {
    std::vector<ParticipleTable> out(6);
    const GroupTables* adjectives =
        tables.size() > kAdjective ? tables[static_cast<size_t>(kAdjective)] : nullptr;
    if (!adjectives || tables.size() <= kPerfective) return out;
    std::map<int16_t, size_t> weight; // vocabulary articles per class number
    for (const _VELT_Article& article : articles)
        if (article.classCount > 0) ++weight[article.classes[0]];
    const std::string sja = "\xE1\xEF", sj = "\xE1\xEC"; // ся сь
    const int16_t firstAdjective = LayoutOf(kAdjective).firstClass;

    for (int32_t i = 0; i < 6; ++i) {
        const int group = i < 4 ? kImperfective : kPerfective;
        const GroupTables* verbs = tables[static_cast<size_t>(group)];
        if (!verbs) continue;
        const size_t form = static_cast<size_t>(RusParticipleForm(i));
        // Per letters: the articles whose participles they make, and the adjective rows.
        std::map<std::string, size_t> letterWeight;
        std::map<std::string, std::set<size_t>> rowsOf;
        size_t unreachable = 0;
        for (size_t r = 0; r < verbs->endings.size(); ++r) {
            const std::vector<std::string>& row = verbs->endings[r];
            if (form >= row.size() || row[form] == kMissing) continue;
            const size_t articlesOfRow =
                weight[static_cast<int16_t>(LayoutOf(group).firstClass + static_cast<int>(r))];
            // The morphology reads a reflexive active present or past participle (читающийся)
            // with "ся" after the verb's ending; it declines by the reflexive class.
            std::vector<std::string> full = {row[form]};
            const bool reflexive = group == kImperfective && (i == 0 || i == 2);
            if (reflexive && !EndsWith(row[form], sj) && !EndsWith(row[form], sja))
                full.push_back(row[form] + sja);
            bool reached = false;
            for (const std::string& ending : full) {
                const int16_t adjective =
                    RusParticipleClass(i, ending.data(), static_cast<int32_t>(ending.size()));
                const size_t adjectiveRow = static_cast<size_t>(adjective - firstAdjective);
                if (adjective < firstAdjective || adjectiveRow >= adjectives->endings.size() ||
                    adjectives->endings[adjectiveRow].empty())
                    continue;
                // The morphology cuts the class's first ending off the participle's; a class
                // without one declines nothing here.
                const std::string& first = adjectives->endings[adjectiveRow][0];
                if (first == kMissing) continue;
                // The table adds letters only: a participle no longer than its adjective
                // ending is not reached.
                if (ending.size() <= first.size() || !EndsWith(ending, first)) continue;
                const std::string letters = ending.substr(0, ending.size() - first.size());
                letterWeight[letters] += articlesOfRow;
                rowsOf[letters].insert(adjectiveRow);
                reached = true;
            }
            if (!reached) unreachable += articlesOfRow;
        }

        // The letters of the most articles first, as long as the table holds them.
        std::vector<std::pair<size_t, std::string>> byWeight;
        for (const auto& [letters, articlesOf] : letterWeight)
            byWeight.emplace_back(articlesOf, letters);
        std::sort(byWeight.begin(), byWeight.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        ParticipleTable& table = out[static_cast<size_t>(i)];
        table.dropped = unreachable;
        std::set<std::string> kept;
        std::set<size_t> rows;
        for (const auto& [articlesOf, letters] : byWeight) {
            kept.insert(letters);
            if (EntriesOf(kept) > kMaxAuxEntries) {
                kept.erase(letters);
                table.dropped += articlesOf;
                continue;
            }
            rows.insert(rowsOf[letters].begin(), rowsOf[letters].end());
        }
        table.letters.assign(kept.begin(), kept.end());
        std::set<std::string> endings;
        for (const size_t r : rows)
            for (const std::string& ending : adjectives->endings[r])
                // Not the empty ending: the root would send every word to the table.
                if (ending != kMissing && !ending.empty()) endings.insert(ending);
        table.endings.assign(endings.begin(), endings.end());
    }
    return out;
}

} // namespace velt::lexbuild
