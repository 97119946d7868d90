/*
 * Turns a parsed thesaurus into article notation and that into a dictionary image.
 * NotationWriter::Write mends and filters the items of each meaning line and writes them as
 * synsets or pairs; Token gives a lone word its stem, classes and form from the readings Analyse
 * finds, steered by the part of speech Majority elects. BuildSubDictionary then turns the notation
 * file into section files in a folder, and AssembleThesaurus reads that folder and nests the
 * sections beside ru.lex's morphology. ContentHolds judges the writer's counters, so it belongs
 * after Write.
 */
#include "tools/thesbuild/converter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "dictionaries/articles/dictbuilder.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/format/thesfile.h"
#include "store/writers/theslex.h"

namespace velt::thesbuild {

namespace {

// Code page 1251 texts of the rules.
const std::string kAntonymLabel = "\xEF\xF0\xEE\xF2\xE8\xE2\xEE\xEF."; // противоп.
const std::string kRelatedLabel = "related";
// SplitNote replaces this spelling of the label by the one below, so that both come out as one
// label.
const std::string kJocular = "\xF8\xF3\xF2\xEE\xF7\xED."; // шуточн.
const std::string kJocularTable = "\xF8\xF3\xF2\xEB.";    // шутл.
// ru.lex's one-form invariable class: the word as written.
const char kInvariable[] = "$504&0";
// Analyse tries forms 0 to 63 of an article; a reading whose matching form lies beyond them is
// left out.
constexpr int32_t kFormsTried = 64;

// Items of the source the rules would misjudge, in code page 1251: the item and the word it
// stands for (empty: a piece of a word or a typo, left out; kKeep: a word ru.lex lacks).
constexpr char kKeep[] = "=";
struct FragmentMend {
    const char* fragment;
    const char* word;
};
constexpr FragmentMend kFragmentMends[] = {
    {"\xE4\xEE\xF1\xF2\xEE\xE9\xED\xFB\xE9\xF1\xEA\xE8\xE9", ""}, // достойныйский
    {"\xE7\xEA\xE8", ""},                                         // зки
    {"\xE7\xF1\xFF", ""},                                         // зся
    {"\xEE\xF0", kKeep},                                          // ор (вопль, рёв)
};

struct PosNote {
    const char* note; // code page 1251
    int32_t pos;
};
// Notes that name a part of speech rather than a usage label. The numbers are compared with the
// part of speech Analyse reads from the article info, so both must keep the same numbering.
constexpr PosNote kPosNotes[] = {
    {"\xE3\xEB.", 2},             // гл.
    {"\xF1\xF3\xF9.", 0},         // сущ.
    {"\xEF\xF0\xE8\xEB.", 1},     // прил.
    {"\xED\xE0\xF0\xE5\xF7.", 3}, // нареч.
};

// Bytes the notation reads as markup or separators inside a word become blanks.
std::string Sanitise(const std::string& text) {
    std::string out;
    // strchr also finds the terminator of its string, so without the second test a zero byte would
    // count as markup and become a blank.
    for (const char c : text)
        out.push_back(std::strchr("$&+|/*\"\\;!?:,()", c) && c != '\0' ? ' ' : c);
    return NormaliseCp1251(out);
}

// Splits at blanks. Leading, trailing and repeated blanks give no empty words, so an empty result
// means that the text held nothing but blanks.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        const size_t end = space == std::string::npos ? text.size() : space;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// An empty file is a success with empty bytes; callers that need content check for it themselves.
bool ReadWhole(const std::string& path, Bytes* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

// Splits "abc (x.)" into the text "abc" and the label "x.": the last opening parsing point is the
// bracket at index 4, and the label is the 8 - 4 - 2 = 2 characters between the brackets. An item
// that does not end in a closing bracket, or has no opening one, comes back whole and without a
// label.
ItemNote SplitNote(const std::string& item) {
    ItemNote note;
    note.text = item;
    if (item.empty() || item.back() != ')') return note;
    const size_t open = item.rfind('(');
    if (open == std::string::npos) return note;
    note.label = NormaliseCp1251(item.substr(open + 1, item.size() - open - 2));
    note.text = NormaliseCp1251(item.substr(0, open));
    if (note.label == kJocular) note.label = kJocularTable;
    for (const PosNote& pos : kPosNotes)
        if (note.label == pos.note) {
            // The note turns into a part of speech and its label is cleared, so Token uses it to
            // choose a reading and does not write it out.
            note.pos = pos.pos;
            note.label.clear();
        }
    return note;
}

// Results are kept by word, as PreferredPos, Token and MendFragment ask for the same words
// repeatedly. The entry is made before the lookup, so a word without readings is remembered as an
// empty list too.
const std::vector<NotationWriter::Reading>& NotationWriter::Analyse(const std::string& word) {
    auto found = analyses_.find(word);
    if (found != analyses_.end()) return found->second;
    std::vector<Reading>& readings = analyses_[word];
    CMorphWord token(0, word.c_str(), 3, 1049, nullptr, 0, 0, 0);
    _VELT_Article records[kLookupRoom];
    const int32_t count = generator_->GetArticles(token, records);
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CMorphWord> stored(
            CMorphWord::FromArticleRecord(records[i], generator_->GetCharClass(), 3));
        Reading reading;
        reading.stem = stored->GetText();
        for (int32_t c = 0; c < stored->GetClassCount(); ++c)
            reading.classes.push_back(stored->GetClasses()[c]);
        uint8_t info[16] = {};
        // The part of speech is the first four bytes of the article info; when the info cannot be
        // had, the reading keeps its initial value.
        if (generator_->GetArticleInfo(*stored, info)) std::memcpy(&reading.pos, info, 4);
        char form[kFormRoom];
        reading.normalEqual = generator_->GetArticleForm(records[i], 0, form) >= 0 && word == form;
        // Finds the lowest form number that spells the word exactly. The loop relies on
        // Reading::form starting negative, which also marks a reading with no match; such a
        // reading is dropped below, since Token could not name its form.
        for (int32_t f = 0; f < kFormsTried && reading.form < 0; ++f)
            if (generator_->GetArticleForm(records[i], f, form) >= 0 && word == form)
                reading.form = f;
        if (reading.form >= 0) readings.push_back(reading);
    }
    return readings;
}

// An explicit note decides first. Otherwise a single word gives the part of speech of the first
// reading whose form 0 is the word itself, or failing that of its first reading. Phrases and
// unknown words give -1, which casts no vote in Majority.
int32_t NotationWriter::PreferredPos(const std::string& item) {
    const ItemNote note = SplitNote(item);
    if (note.pos >= 0) return note.pos;
    const std::vector<std::string> words = Words(Sanitise(note.text));
    if (words.size() != 1) return -1;
    const std::vector<Reading>& readings = Analyse(words[0]);
    for (const Reading& reading : readings)
        if (reading.normalEqual) return reading.pos;
    return readings.empty() ? -1 : readings[0].pos;
}

// Writes one item in the notation. A lone word with stem "abc", classes 12 and 3 and form 2
// becomes "abc$12 3&2"; an unknown word gets the invariable class, even inside a phrase. Labels
// follow the last word, the item's own before extraLabel.
std::string NotationWriter::Token(const std::string& item, int32_t majority, int32_t headwordPos,
                                  const char* extraLabel) {
    const ItemNote note = SplitNote(item);
    const std::vector<std::string> words = Words(Sanitise(note.text));
    std::string out;
    for (size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w];
        const std::vector<Reading>& readings = Analyse(word);
        if (w) out += ' ';
        if (readings.empty()) {
            out += word + kInvariable;
            ++stats_.unknownWords;
        } else if (words.size() > 1) {
            out += word; // indexed under every analysis by the builder
        } else {
            // The reading the rules rank first.
            const Reading* best = nullptr;
            // The tuple compares from left to right: agreement with the item's note outweighs
            // being the normal form, which outweighs the line's majority, which outweighs the
            // headword's part of speech. Without a note the first element is true for every
            // reading and decides nothing.
            auto rank = [&](const Reading& r) {
                return std::make_tuple(note.pos < 0 || r.pos == note.pos, r.normalEqual,
                                       majority >= 0 && r.pos == majority,
                                       headwordPos >= 0 && r.pos == headwordPos);
            };
            // Only a strictly higher rank replaces the best, so among equals the reading the
            // generator listed first stays.
            for (const Reading& reading : readings)
                if (!best || rank(reading) > rank(*best)) best = &reading;
            out += best->stem + "$";
            for (size_t c = 0; c < best->classes.size(); ++c)
                out += (c ? " " : "") + std::to_string(best->classes[c]);
            out += "&" + std::to_string(best->form);
            ++stats_.classedWords;
        }
        if (w + 1 == words.size()) {
            if (!note.label.empty()) {
                out += "|" + note.label;
                ++stats_.labels;
            }
            if (extraLabel) out += std::string("|") + extraLabel;
        }
    }
    return out;
}

// The headword and each item cast one vote, and -1 casts none. The headword's own choice wins a
// tie: for a headword of 2 and items 0, 0, 2 both have two votes and the answer is 2. If the
// headword has none, the lowest number among the tied wins, as the map is ordered.
int32_t NotationWriter::Majority(const std::string& headword,
                                 const std::vector<std::string>& items) {
    std::map<int32_t, int32_t> votes;
    const int32_t own = PreferredPos(headword);
    if (own >= 0) ++votes[own];
    for (const std::string& item : items) {
        const int32_t pos = PreferredPos(item);
        if (pos >= 0) ++votes[pos];
    }
    int32_t best = own, count = own >= 0 ? votes[own] : 0;
    for (const auto& [pos, n] : votes)
        if (n > count) {
            best = pos;
            count = n;
        }
    return best;
}

void NotationWriter::WriteSynset(const std::string& headword,
                                 const std::vector<std::string>& items) {
    std::vector<std::string> members = {SplitNote(headword).text};
    for (const std::string& item : items)
        members.push_back(SplitNote(item).text);
    // Sorting makes the key independent of which member is the headword, so a synset listed again
    // under another of its words is written once. The key is built from texts without notes, so
    // differing labels do not make a new synset.
    std::sort(members.begin(), members.end());
    std::string key;
    for (const std::string& m : members)
        key += m + '\n';
    if (!synsets_.insert(key).second) {
        ++stats_.repeatedSynsets;
        return;
    }
    const int32_t majority = Majority(headword, items);
    const int32_t own = PreferredPos(headword);
    out_ += "R 1 " + Token(headword, majority, own, nullptr) + "\n";
    for (const std::string& item : items)
        out_ += "R 1 " + Token(item, majority, own, nullptr) + "\n";
    out_ += "#\n";
    ++stats_.synsets;
}

// Writes each pair in both directions, the second word on a "^" line with the antonym label. The
// key keeps the order of the two words, so when the source also lists the pair from the other
// side, its directions are already present and skipped. A new pair adds two to antonymPairs.
void NotationWriter::WriteAntonyms(const std::string& headword,
                                   const std::vector<std::string>& items) {
    const std::string h = SplitNote(headword).text;
    for (const std::string& item : items) {
        const std::string a = SplitNote(item).text;
        for (int side = 0; side < 2; ++side) {
            const std::string& first = side == 0 ? headword : item;
            const std::string& second = side == 0 ? item : headword;
            const std::string key = (side == 0 ? h : a) + '\t' + (side == 0 ? a : h);
            if (!antonyms_.insert(key).second) continue;
            const int32_t majority = Majority(first, {second});
            const int32_t own = PreferredPos(first);
            out_ += "R 1 " + Token(first, majority, own, nullptr) + "\n";
            out_ += "^ " + Token(second, majority, own, kAntonymLabel.c_str()) + "\n#\n";
            ++stats_.antonymPairs;
        }
    }
}

void NotationWriter::WriteRelated(const std::string& headword,
                                  const std::vector<std::string>& items) {
    const std::string h = SplitNote(headword).text;
    for (const std::string& item : items) {
        const std::string r = SplitNote(item).text;
        // The smaller text goes first, so the pair has one key whichever of its words was the
        // headword.
        const std::string key = h < r ? h + '\t' + r : r + '\t' + h;
        if (!related_.insert(key).second) continue;
        const int32_t own = PreferredPos(headword);
        const int32_t majority = Majority(headword, {item});
        out_ += "R 1 " + Token(headword, majority, own, kRelatedLabel.c_str()) + "\n";
        out_ += "R 1 " + Token(item, majority, own, kRelatedLabel.c_str()) + "\n#\n";
        ++stats_.relatedPairs;
    }
}

// The form for a dictionary of antonyms alone: a pair is written once as two plain lines, under an
// order-free key, and adds one to antonymPairs. Each word is ranked with its own part of speech,
// where WriteAntonyms uses that of the first word for both.
void NotationWriter::WriteAntonymPairs(const std::string& headword,
                                       const std::vector<std::string>& items) {
    const std::string h = SplitNote(headword).text;
    for (const std::string& item : items) {
        const std::string a = SplitNote(item).text;
        if (!antonyms_.insert(h < a ? h + '\t' + a : a + '\t' + h).second) continue;
        const int32_t majority = Majority(headword, {item});
        out_ += "R 1 " + Token(headword, majority, PreferredPos(headword), nullptr) + "\n";
        out_ += "R 1 " + Token(item, majority, PreferredPos(item), nullptr) + "\n#\n";
        ++stats_.antonymPairs;
    }
}

// Returns false when the item is to be dropped, and may rewrite it in place. Tests run from the
// particular to the general: the table first, then single letters, then words ru.lex knows, then
// doubled endings and two-letter remains. Phrases and items that Sanitise would change pass
// untouched.
bool NotationWriter::MendFragment(std::string* item, const std::string& headword,
                                  const std::vector<std::string>& line) {
    const ItemNote note = SplitNote(*item);
    const std::vector<std::string> words = Words(Sanitise(note.text));
    // The equality also makes sure that the word's length can be used as an offset into the item
    // below, where substr(n) keeps the note after the word.
    if (words.size() != 1 || note.text != words[0]) return true;
    const std::string& word = words[0];
    const std::vector<Reading>& readings = Analyse(word);
    const size_t n = word.size();
    for (const FragmentMend& row : kFragmentMends)
        if (word == row.fragment) {
            if (row.word == std::string_view(kKeep)) return true;
            if (!*row.word) {
                ++stats_.droppedFragments;
                return false;
            }
            *item = row.word + item->substr(n);
            ++stats_.mendedFragments;
            return true;
        }
    if (n == 1) {
        // One letter in a line of nouns, adjectives, verbs or adverbs is what is left of a longer
        // word (оставлять|п|бежать) unless it reads as one of them.
        const int32_t majority = Majority(headword, line);
        // The range is that of the numbers in kPosNotes. With no majority, or another part of
        // speech, the letter is kept.
        if (majority >= 0 && majority <= 3 &&
            std::none_of(readings.begin(), readings.end(),
                         [&](const Reading& r) { return r.pos == majority; })) {
            ++stats_.droppedFragments;
            return false;
        }
        return true;
    }
    if (!readings.empty()) return true;
    // A doubled last letter where the word without it is one of ru.lex (дорогаа).
    if (n >= 3 && word[n - 1] == word[n - 2] && !Analyse(word.substr(0, n - 1)).empty()) {
        *item = word.substr(0, n - 1) + item->substr(n);
        ++stats_.mendedFragments;
        return true;
    }
    // Two letters ru.lex does not know: a piece of a word.
    if (n == 2) {
        ++stats_.droppedFragments;
        return false;
    }
    return true;
}

// A line passes through mending, then filtering, then the writer for its relation; NotationKind
// decides which relations are written at all. The sets of written synsets and pairs are not
// cleared here, so a second text given to the same writer would lose what the first already had.
std::string NotationWriter::Write(const MyThesText& text) {
    out_ = "Velt thesaurus articles\n";
    for (const MyThesEntry& entry : text.entries) {
        const std::string h = SplitNote(entry.headword).text;
        if (Words(Sanitise(h)).empty()) continue;
        for (const MyThesMeaning& meaning : entry.meanings) {
            // Empty items, repeats within the line and the headword itself are dropped.
            std::vector<std::string> items;
            // Starting with the headword makes the same insertion test drop both the headword and
            // repeats. Items are compared without their notes, so of two that differ in the note
            // alone the first stays.
            std::set<std::string> seen = {h};
            for (std::string item : meaning.items) {
                // Works on a copy of the item but is given the line as it was in the source, so
                // one item's mending does not alter the vote on the next.
                if (!MendFragment(&item, entry.headword, meaning.items)) continue;
                const std::string base = SplitNote(item).text;
                if (Words(Sanitise(base)).empty() || !seen.insert(base).second) continue;
                items.push_back(item);
            }
            if (items.empty()) continue;
            const bool all = kind_ == NotationKind::Thesaurus;
            switch (meaning.relation) {
            case Relation::Synonym:
                if (all || kind_ == NotationKind::Synonyms) WriteSynset(entry.headword, items);
                break;
            case Relation::Antonym:
                if (all)
                    WriteAntonyms(entry.headword, items);
                else if (kind_ == NotationKind::Antonyms)
                    WriteAntonymPairs(entry.headword, items);
                break;
            case Relation::Similar:
            case Relation::Related:
                if (all) WriteRelated(entry.headword, items);
                break;
            }
        }
    }
    return out_;
}

// Expects *why to be empty on entry, since the result is whether it still is. The first failing
// test gives the message, and later ones are not tried.
bool ContentHolds(const MyThesText& text, const NotationStats& stats, NotationKind kind,
                  std::string* why) {
    const int64_t entries = static_cast<int64_t>(text.entries.size());
    if (entries < 5000)
        *why = "only " + std::to_string(entries) + " entries (5000 expected)";
    else if (text.meaningLines < 10000)
        *why = "only " + std::to_string(text.meaningLines) + " meaning lines (10000 expected)";
    else if ((text.unknownLabels + text.damagedLabels) * 100 > text.meaningLines)
        *why = std::to_string(text.unknownLabels + text.damagedLabels) +
               " meaning lines of unknown or damaged relations (1% at most)";
    else if (kind != NotationKind::Antonyms && stats.synsets < entries / 2)
        *why = "only " + std::to_string(stats.synsets) + " synsets for " + std::to_string(entries) +
               " entries";
    else if (kind == NotationKind::Antonyms && stats.antonymPairs < 500)
        *why = "only " + std::to_string(stats.antonymPairs) + " antonym pairs (500 expected)";
    else if (stats.unknownWords * 5 > stats.classedWords)
        *why = "ru.lex analyses too few words (" + std::to_string(stats.unknownWords) +
               " unknown, " + std::to_string(stats.classedWords) + " analysed)";
    return why->empty();
}

// Expects *error to be empty on entry: the steps below test it to decide whether to go on, and the
// result depends on it. A failure can leave some of the section files in the folder, so they are
// usable only after true.
bool BuildSubDictionary(const std::string& notationPath, const std::string& ruLex,
                        const std::string& folder, std::string* error) {
    try {
        CDictionaryParser parser(notationPath.c_str());
        if (!parser.Open(1049, 1049, 0, ruLex.c_str(), ruLex.c_str())) {
            *error = "the notation or the morphology of " + ruLex + " does not open";
            return false;
        }
        // The work is done in the condition; it runs until the parser has no further article.
        while (parser.ProcessArticle()) {
        }
        parser.MergeDuplicateWords();
        const std::string docs = folder + "/DOCS", refs = folder + "/REFS",
                          titles = folder + "/TITLES", voc = folder + "/VOCW";
        if (!parser.WriteDocs(docs.c_str())) *error = "DOCS cannot be written";
        // This and ResolveWordRecords run even after a failed write, while the later writes are
        // skipped, so the first message is the one that is kept.
        parser.ResolveArticleReferences();
        if (error->empty() && (!parser.WriteRefs(refs.c_str()) || !parser.WriteRefs(refs.c_str())))
            *error = "REFS cannot be written";
        parser.ResolveWordRecords();
        if (error->empty() && !parser.WriteVoc(2, voc.c_str(), ruLex.c_str()))
            *error = "the word index refused a word";
        if (error->empty() && !parser.WriteTitles(titles.c_str()))
            *error = "TITLES cannot be written";
        return error->empty();
    } catch (const CArticleException& e) {
        *error = std::string("article notation: ") + e.GetText();
    } catch (const CContext_OutOfMemoryException&) {
        *error = "out of memory";
    }
    return false;
}

// An empty section counts as missing, so a builder that wrote nothing is noticed before the
// assembly.
bool ReadBuiltSection(const std::string& folder, const char* name, Bytes* out, std::string* error) {
    if (ReadWhole(folder + "/" + name, out) && !out->empty()) return true;
    *error = std::string("the built ") + name + " is missing or empty";
    return false;
}

// Copies the morphology sections byte for byte from ru.lex into the new root, so words are
// analysed by the same data that classed them in the notation. The first section not found ends
// the work with a message.
bool StartDictionaryRoot(const std::string& ruLex, velt::test::LexWriter* root,
                         std::string* error) {
    root->SetLangId(1049);
    velt::test::LexSectionHeader fields;
    fields.tag = "TVLNC";
    root->SetHeaderFields(fields);
    Bytes morphology;
    if (!ReadWhole(ruLex, &morphology)) {
        *error = ruLex + " cannot be read";
        return false;
    }
    velt::test::LexDirectory directory(morphology);
    for (const char* name : {"MORF", "FLEX", "3GRAM", "CLSALT"}) {
        int index = directory.Find(name);
        // The Russian object takes its trigram model under either name.
        if (index < 0 && std::strcmp(name, "3GRAM") == 0) {
            // Changing the loop variable also changes the name under which the section is added,
            // so the root keeps the name ru.lex uses.
            name = "TRIG";
            index = directory.Find(name);
        }
        if (index < 0) {
            *error = ruLex + " has no section " + name;
            return false;
        }
        const size_t at = directory.SectionPos(static_cast<unsigned>(index));
        root->Add(name, Bytes(morphology.begin() + static_cast<long>(at),
                              morphology.begin() +
                                  static_cast<long>(
                                      at + directory.SectionSize(static_cast<unsigned>(index)))));
    }
    return true;
}

// The sections go into a nested container, and the image is built, checked and sealed in that
// order. *out is filled before the last checks, so after false it may hold an unsealed image that
// must not be used.
bool AssembleThesaurus(const std::string& ruLex, const std::string& folder, Bytes* out,
                       std::string* error) {
    velt::test::LexWriter root;
    if (!StartDictionaryRoot(ruLex, &root, error)) return false;
    // Reserves the checksum's room before the image is built, so sealing can work on the finished
    // image.
    root.Add(kThesaurusChecksumSection, Bytes(kThesaurusChecksumSize, 0));
    velt::test::LexWriter nested;
    nested.SetLangId(1049);
    for (const char* name : {"VOCW", "REFS", "DOCS", "TITLES"}) {
        Bytes section;
        if (!ReadBuiltSection(folder, name, &section, error)) return false;
        nested.Add(name, section);
    }
    root.AddContainer("SYNDIC", nested);
    *out = root.Build();
    // The engine loads a section only within these limits.
    velt::test::LexDirectory built(*out);
    // The finished image is read back, because the offsets are known only once it has been laid
    // out.
    const int syndic = built.Find("SYNDIC");
    velt::test::LexDirectory inner = built.Nested(static_cast<unsigned>(syndic));
    for (const char* name : {"REFS", "DOCS", "TITLES"}) {
        const unsigned index = static_cast<unsigned>(inner.Find(name));
        const uint64_t size = inner.SectionSize(index), offset = inner.SectionPos(index);
        // Both limits are exclusive at 0xC00000: a section of 12582911 bytes passes and one of
        // 12582912 does not. A zero size or offset is refused as well.
        if (size < 1 || size >= 0xC00000 || offset < 1 || offset >= 0xC00000) {
            *error = std::string("section ") + name + " (size " + std::to_string(size) +
                     ", offset " + std::to_string(offset) +
                     ") leaves 1..0xBFFFFF, which the thesaurus engine loads";
            return false;
        }
    }
    if (!velt::test::SealThesaurusChecksum(out)) {
        *error = "the checksum cannot be sealed";
        return false;
    }
    return true;
}

} // namespace velt::thesbuild
