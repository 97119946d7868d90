/*
 * Turns a folder of text sources and an existing dictionary file into the bytes of the grammar
 * dictionary. ReadSources parses the texts into a GramSources, which BuildGrammarDictionary joins
 * with the articles that ReadVocabulary walks out of the old file. Articles and lemmas travel as
 * two parallel vectors, where one index means the same word in both, and tagging and pattern
 * resolving search them by lemma and paradigm group. The order matters: patterns are compiled
 * first, because their index lines become tags, and tagging stores record references in the
 * articles before these are written. Failures come back as false with a message.
 */
#include "tools/grambuild/grambuild.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

#include "engines/grammar/gram_rules.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "morph/morftables.h"
#include "store/packing.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/writers/compwriter.h"
#include "store/writers/lexbuilder.h"
#include "store/writers/ruslex.h"
#include "store/writers/vocwriter.h"
#include "word/summary/summarysection.h"

namespace velt::grambuild {
namespace {

// The same number that VocabularyResolver::Resolve gives to "сокр". ReadVocabulary asks the
// morphology for this group's first class and for its final stop flag.
constexpr int kAbbreviationGroup = 18;

// Blank lines are kept, since ParseMessages separates its blocks by them and ParseTags counts them
// for its line numbers. A carriage return at the end is cut, so sources with either kind of line
// ending parse alike.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool ReadText(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

// Every character of the text has a place in code page 866 (RusText writes "?" for the others).
bool Encodes(const std::string& utf8, const std::string& encoded) {
    // Real question marks count on both sides, so only a replaced character makes the numbers
    // differ: a text with one "?" and one character without a place counts 1 before and 2 after.
    return std::count(utf8.begin(), utf8.end(), '?') ==
           std::count(encoded.begin(), encoded.end(), '?');
}

} // namespace

// Walks the blocks with a running phase and rule number and demands that each head begins with
// exactly these, so a block that is missing, doubled or out of place is reported where the order
// first breaks. If phase 0 had two rules, the heads would have to run "0.0. ", "0.1. ", "1.0. ".
bool ParseMessages(const std::string& utf8, std::vector<test::GramMessageEntry>* out,
                   std::string* error) {
    out->clear();
    std::vector<std::vector<std::string>> blocks(1);
    for (const std::string& line : SplitLines(utf8)) {
        // Tested before the blank line, so a comment within a block does not split it.
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) {
            // A new block opens only after a filled one; several blank lines in a row, or blank
            // lines at the top, therefore make no empty blocks.
            if (!blocks.back().empty()) blocks.emplace_back();
            continue;
        }
        blocks.back().push_back(line);
    }
    // Blank lines at the end leave an empty block open, and so does a source without any text. It
    // must go, or it would be refused as a block without a head.
    if (blocks.back().empty()) blocks.pop_back();
    int phase = 0, rule = 0;
    for (const std::vector<std::string>& block : blocks) {
        // A loop and not a single step, because a phase may have no rules at all and is then
        // passed over. The bound on the phase is tested first, so the catalog is not asked about a
        // phase past the last.
        while (phase < gram::kGramPhaseCount &&
               rule >= gram::GramRuleCatalog::GetPhaseRuleCount(phase)) {
            ++phase;
            rule = 0;
        }
        const std::string where = "message block " + std::to_string(out->size() + 1);
        if (phase >= gram::kGramPhaseCount) {
            *error = where + ": more than " + std::to_string(gram::kGramRuleCount) + " rules";
            return false;
        }
        const std::string head = std::to_string(phase) + "." + std::to_string(rule) + ". ";
        // Three lines are the least: head, explanation and one message. The size is tested first
        // because block[0] is read right after it.
        if (block.size() < 3 || block[0].compare(0, head.size(), head) != 0) {
            *error = where + ": the head must begin \"" + head +
                     "\" and an explanation and a message follow";
            return false;
        }
        test::GramMessageEntry entry;
        entry.head = test::RusText(block[0]);
        entry.explanation = test::RusText(block[1]);
        for (size_t i = 2; i < block.size(); ++i) {
            if (block[i].compare(0, 2, "- ") != 0) {
                *error = where + ": a message line begins with \"- \"";
                return false;
            }
            entry.messages.push_back(test::RusText(block[i].substr(2)));
        }
        for (const std::string* text : {&block[0], &block[1]}) {
            if (!Encodes(*text, test::RusText(*text))) {
                *error = where + ": a character that code page 866 lacks";
                return false;
            }
        }
        out->push_back(std::move(entry));
        ++rule;
    }
    // Too many blocks were refused in the loop, so this catches a source that ends early.
    if (out->size() != static_cast<size_t>(gram::kGramRuleCount)) {
        *error = std::to_string(out->size()) + " message blocks, " +
                 std::to_string(gram::kGramRuleCount) + " rules";
        return false;
    }
    return true;
}

// A line is a form and, after a blank, its capitalisation number; without a blank the number is 0.
// The form must have something before its stop, because BuildGrammarDictionary cuts the stop off
// and stores the rest.
bool ParseAbbreviations(const std::string& utf8, std::vector<Abbreviation>* out,
                        std::string* error) {
    out->clear();
    for (const std::string& line : SplitLines(utf8)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const std::string form = line.substr(0, blank);
        const int capitals = blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
        if (form.size() < 2 || form.back() != '.' || capitals < 0 || capitals > 2) {
            *error = "abbreviation \"" + line + "\": a form ending in its stop, then 0, 1 or 2";
            return false;
        }
        out->push_back({test::RusText(form), static_cast<int16_t>(capitals)});
    }
    return true;
}

// Has no way to fail; it returns true so that it can stand in the chain of parsers in ReadSources.
bool ParseLines(const std::string& utf8, std::vector<std::string>* out) {
    out->clear();
    for (const std::string& line : SplitLines(utf8)) {
        if (!line.empty() && line[0] != '#') out->push_back(test::RusText(line));
    }
    return true;
}

bool ParseTags(const std::string& utf8, std::vector<DictionaryTag>* out, std::string* error) {
    out->clear();
    int number = 0;
    for (const std::string& line : SplitLines(utf8)) {
        // Counts comments and blank lines too, so that the number in the message is the one an
        // editor shows.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string tag, lemma, group;
        in >> tag >> lemma >> group;
        char* end = nullptr;
        const long g = std::strtol(group.c_str(), &end, 10);
        // The group must be a number to its last character: "16" passes, "16a" leaves end on the
        // "a" and is refused. Whatever follows the group on the line is the reason and is not
        // read.
        if (tag.empty() || lemma.empty() || group.empty() || *end || g < 0 || g > 63) {
            *error =
                "tags line " + std::to_string(number) + ": \"TAG lemma group reason\" expected";
            return false;
        }
        out->push_back({tag, test::RusText(lemma), static_cast<int16_t>(g)});
    }
    return true;
}

// Gathers the texts by lemma and group first, then gives each matching article the number of its
// record. Both articles and lemmas must come from the same ReadVocabulary call, since they are
// matched by index alone.
void TagArticles(const std::vector<DictionaryTag>& tags, const std::vector<ArticleLemma>& lemmas,
                 std::vector<_VELT_Article>* articles, test::CompWriter* records,
                 std::vector<std::string>* missing) {
    // One record per lemma and group, holding all its tags.
    std::vector<std::pair<std::pair<std::string, int16_t>, std::vector<std::string>>> keyed;
    for (const DictionaryTag& t : tags) {
        // A linear search keeps the keys in the order of their first appearance, and the texts of
        // a key in the order of the tags, so the same sources give the same records.
        auto it = std::find_if(keyed.begin(), keyed.end(), [&](const auto& k) {
            return k.first.first == t.lemma && k.first.second == t.group;
        });
        if (it == keyed.end()) {
            keyed.push_back({{t.lemma, t.group}, {}});
            it = keyed.end() - 1;
        }
        // A pattern's index line is already a complete line of the record; only an ordinary tag
        // gets the "QF " prefix.
        it->second.push_back(t.line ? t.tag : "QF " + t.tag);
    }
    for (const auto& [key, texts] : keyed) {
        bool found = false;
        int32_t reference = -1;
        for (size_t i = 0; i < articles->size() && i < lemmas.size(); ++i) {
            if (lemmas[i].group != key.second || lemmas[i].normal != key.first) continue;
            // The record is added at the first matching article and its number reused for the
            // others. A lemma without an article therefore leaves no unused record behind and goes
            // to missing instead.
            if (!found) reference = records->Add(texts);
            found = true;
            (*articles)[i].addInfoIndex = reference;
        }
        if (!found && missing) missing->push_back(key.first + " " + std::to_string(key.second));
    }
}

// Reads all five texts before parsing any. The parsers then run in a chain that stops at the first
// failure, so error holds that parser's message and out may be filled only in part.
bool ReadSources(const std::string& folder, GramSources* out, std::string* error) {
    std::string messages, abbreviations, parts, tags, gists;
    for (auto [name, text] :
         {std::pair{"messages.txt", &messages}, std::pair{"abbreviations.txt", &abbreviations},
          std::pair{"compound-parts.txt", &parts}, std::pair{"tags.txt", &tags},
          std::pair{"gists.txt", &gists}}) {
        if (!ReadText(folder + "/" + name, text)) {
            *error = "cannot read " + folder + "/" + name;
            return false;
        }
    }
    return ParseMessages(messages, &out->messages, error) &&
           ParseAbbreviations(abbreviations, &out->abbreviations, error) &&
           ParseLines(parts, &out->compoundParts) && ParseTags(tags, &out->tags, error) &&
           ParseGists(gists, &out->gists, error) &&
           ReadPatternSources(folder + "/patterns", &out->patterns, error);
}

// Turns a lemma and a part of speech into the article's text, the stored word, "$" and its
// classes: a word "abc" with classes 301 and 5 becomes "abc$301 5". The part of speech is one of
// the names below or a group number from 0 to 63; group is set even when no article is found.
bool VocabularyResolver::Resolve(const std::string& lemma, const std::string& pos,
                                 std::string* article, int* group, std::string* why) const {
    static const std::pair<const char*, int> kGroups[] = {
        {"сущ", 0},       {"прил", 1},      {"предл", 2},     {"мест", 11},
        {"мест-сущ", 12}, {"числ", 13},     {"числ-сущ", 14}, {"собир", 15},
        {"глаг", 16},     {"глаг-сов", 17}, {"сокр", 18}};
    *group = -1;
    for (const auto& [name, number] : kGroups)
        if (pos == name) *group = number;
    if (*group < 0) {
        char* end = nullptr;
        const long number = std::strtol(pos.c_str(), &end, 10);
        if (pos.empty() || *end || number < 0 || number > 63) {
            *why = "no part of speech \"" + pos + "\"";
            return false;
        }
        *group = static_cast<int>(number);
    }
    // A variant (красен $c r 13) comes before its base word in the vocabulary's order, but only
    // the base article is what a reading of any form turns into.
    for (size_t i = 0; i < articles_.size() && i < lemmas_.size(); ++i) {
        if (lemmas_[i].group != *group || lemmas_[i].normal != lemma || !lemmas_[i].base) continue;
        const _VELT_Article& a = articles_[i];
        *article = std::string(a.word, strnlen(a.word, sizeof a.word)) + "$";
        // Bounded by 15 as well as by the article's own count, so a larger count cannot lead the
        // loop further into the classes.
        for (int c = 0; c < a.classCount && c < 15; ++c) {
            if (c) *article += ' ';
            *article += std::to_string(a.classes[c]);
        }
        return true;
    }
    *why = "not in group " + std::to_string(*group) + " of the dictionary";
    return false;
}

bool VocabularyResolver::IsPinnedClass(int number) const {
    static const int kPinned[] = {301, 521, 522, 525, 526, 531, 534, 540, 554, 556, 580, 582, 941};
    return std::find(std::begin(kPinned), std::end(kPinned), number) != std::end(kPinned);
}

bool ReadVocabulary(const std::string& lexPath, std::vector<_VELT_Article>* articles,
                    int16_t* abbreviationClass, std::string* error) {
    return ReadVocabulary(lexPath, articles, nullptr, abbreviationClass, error);
}

// Opens the dictionary, checks that it has what the build needs and copies the articles out one by
// one. With lemmas given, one entry is pushed for each article, which keeps both vectors the same
// length and in the same order. On a failure during the walk the vectors hold what was read so
// far.
bool ReadVocabulary(const std::string& lexPath, std::vector<_VELT_Article>* articles,
                    std::vector<ArticleLemma>* lemmas, int16_t* abbreviationClass,
                    std::string* error) {
    articles->clear();
    if (lemmas) lemmas->clear();
    CVELT_Object* language = nullptr;
    if (CreateObjectRus(nullptr, &language, test::kRusLangId) != VELT_OK || !language) {
        *error = "the Russian language object cannot be made";
        return false;
    }
    CVELT_IVoc* voc = nullptr;
    CVELT_IMorf* morf = nullptr;
    CVELT_IEnumVoc* walk = nullptr;
    // The one way out once the language object exists: the interfaces taken from it are released
    // before it is closed and released itself. An empty reason means success and leaves error
    // alone.
    const auto finish = [&](const std::string& why) {
        ReleaseAndClear(&walk);
        ReleaseAndClear(&voc);
        ReleaseAndClear(&morf);
        (void)language->Close(); // it was only read
        language->Release();
        if (!why.empty()) *error = why;
        return why.empty();
    };
    const ComponentRequest list[] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_END, 0, nullptr},
    };
    tagVELTErrorCode r = language->OpenFile(lexPath.c_str(), list);
    if (r != VELT_OK) return finish(lexPath + " does not open: " + std::to_string(r));
    morf =
        static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(QueryOwn(language, VELT_CID_MORF)));
    voc = static_cast<CVELT_IVoc*>(
        static_cast<CVELT_IUnknown*>(QueryOwn(language, VELT_CID_MAIN_VOC)));
    if (!morf || !voc) return finish(lexPath + " has no morphology or no main vocabulary");
    *abbreviationClass = morf->GetGroupFirstClass(kAbbreviationGroup);
    // BuildGrammarDictionary stores abbreviations without their stop and relies on the group to
    // write it. With a group that lacks this flag the stop would be lost.
    if (!(morf->GetGroupFlags(kAbbreviationGroup) & VELT_GF_FINAL_DOT))
        return finish("the abbreviation group of " + lexPath + " does not end its forms in a stop");
    r = voc->Enumerate(0, &walk, VELT_ENUM_REQUEST_ARTICLES);
    if (r != VELT_OK || !walk)
        return finish("the vocabulary cannot be walked: " + std::to_string(r));
    for (;;) {
        // Made anew and zeroed on each turn, so nothing of the previous word remains in the buffer
        // that the walk fills.
        _VELT_Article article = {};
        tagWordResult item = {};
        item.slots = 1;
        item.buffer = &article;
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        r = walk->Next(&item, &size);
        // The end of the data is the one good way out of the loop; any other code that is not
        // VELT_OK fails the whole read, so a broken walk does not pass for a short vocabulary.
        if (r == VELT_E_END_OF_DATA) break;
        if (r != VELT_OK) return finish("the vocabulary walk fails: " + std::to_string(r));
        // Drops the reference read from the old dictionary, which would point into records that
        // are not carried over. Articles that TagArticles does not match keep -1.
        article.addInfoIndex = -1;
        articles->push_back(article);
        if (lemmas) {
            char normal[VELT_WORD_ROOM * 2] = {};
            // The morphology calls take a pointer they may write through, so they get copies,
            // renewed between the calls, and the classes used for the group come from the
            // untouched article. When the normal form fails, the entry is still pushed with an
            // empty one to keep the indexes in step.
            _VELT_Article copy = article;
            if (morf->GetNormalForm(&copy, normal, static_cast<int32_t>(sizeof normal)) != VELT_OK)
                normal[0] = 0;
            copy = article;
            lemmas->push_back(
                {normal, morf->FindGroup(article.classes[0]), morf->IsBaseVariant(&copy) != 0});
        }
    }
    return finish("");
}

// Everything that depends on the sources is encoded or compiled first, then the old file's image
// is stripped and the new sections are set. out is assigned only when the last step has succeeded,
// so a failure leaves it as it was.
bool BuildGrammarDictionary(const std::string& lexPath, const GramSources& sources,
                            test::Bytes* out, std::string* error) {
    std::vector<_VELT_Article> articles;
    std::vector<ArticleLemma> lemmas;
    int16_t abbreviationClass = 0;
    if (!ReadVocabulary(lexPath, &articles, &lemmas, &abbreviationClass, error)) return false;
    test::Bytes summarySection;
    if (!gists::EncodeGists(sources.gists, &summarySection, error)) return false;
    test::CompWriter records;
    std::vector<std::string> missing;
    // The pattern rules, their trigger lines beside the tags of the same lemma and group.
    const VocabularyResolver resolver(articles, lemmas);
    CompiledPatterns patterns;
    if (!CompilePatterns(sources.patterns, resolver, {}, &patterns, error)) return false;
    // Tags and pattern index lines go through a single TagArticles call because an article has
    // room for one reference: a lemma that has both gets one record holding both.
    std::vector<DictionaryTag> texts = sources.tags;
    for (const PatternIndexLine& line : patterns.indexLines)
        texts.push_back({line.line, line.lemma, static_cast<int16_t>(line.group), true});
    TagArticles(texts, lemmas, &articles, &records, &missing);
    // Only a warning: a tagged lemma that the vocabulary lacks does not stop the build.
    for (const std::string& m : missing)
        std::fprintf(stderr, "grambuild: no article of the tagged lemma %s\n", m.c_str());
    const test::Bytes image = test::LoadBytes(lexPath);
    test::GramDictWriter writer(image);
    for (const char* name : {"MORF", "FLEX", "3GRAM", "CLSALT", "VOCW"}) {
        if (!writer.Has(name)) {
            *error = lexPath + " has no section " + name;
            return false;
        }
    }
    // Only the sections the grammar dictionary names.
    for (const auto& [name, bytes] : test::ContainerSections(image)) {
        if (name != "MORF" && name != "FLEX" && name != "3GRAM" && name != "CLSALT")
            writer.Drop(name);
    }
    CVELT_PackRus* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK || !packer) {
        *error = "no packer";
        return false;
    }
    std::vector<_VELT_Article> common;
    for (const Abbreviation& a : sources.abbreviations) {
        // The group writes the stop: the stored word is the form without it.
        const std::string word = a.form.substr(0, a.form.size() - 1);
        common.push_back(test::MakeArticle(word, {abbreviationClass, a.capitals}));
        // MakeArticle drops trailing zero classes; the requirement stays the second number.
        common.back().classCount = 2;
        common.back().classes[1] = a.capitals;
    }
    // The common words close the look-up to the vocabulary after them: a word that is both an
    // abbreviation and an ordinary word (в, к, с, о) keeps its ordinary readings beside it.
    const size_t abbreviations = common.size();
    for (size_t a = 0; a < abbreviations; ++a) {
        // A copy, since push_back may move the vector's storage and leave a reference into it
        // dangling.
        const std::string word = common[a].word;
        // Both the normal form and the stored word must equal the abbreviation. For "в." the
        // stored word is "в", and the ordinary article "в" is added beside it, while an article
        // that merely has "в" as its normal form is not.
        for (size_t i = 0; i < articles.size() && i < lemmas.size(); ++i)
            if (lemmas[i].normal == word && word == articles[i].word) common.push_back(articles[i]);
    }
    // std::unique compares neighbours only, so equal words must stand together first. Doubles
    // arise when the source lists one form with two capitalisation numbers: each of them adds the
    // same ordinary articles.
    test::SortByWord(&common);
    common.erase(std::unique(common.begin(), common.end(),
                             [](const _VELT_Article& x, const _VELT_Article& y) {
                                 return std::strcmp(x.word, y.word) == 0 &&
                                        x.classCount == y.classCount &&
                                        std::memcmp(x.classes, y.classes, sizeof x.classes) == 0;
                             }),
                 common.end());
    // The section writers report data that does not fit by throwing. Both vocabulary writers live
    // inside this block, so they are gone before the packer they were given is released, on either
    // path.
    try {
        test::VocWriter vocw(packer, "VOCW", test::kRusLangId);
        vocw.valueAreas = true;
        // Long runs of words that share a short key (пере..., перео...) would overfill a block;
        // larger blocks keep the key table small, which the open reads whole.
        vocw.keyLength = 8;
        // 16 words a segment and 32 segments a block give up to 512 words a block.
        vocw.wordsPerSegment = 16;
        vocw.segmentsPerBlock = 32;
        for (const _VELT_Article& article : articles)
            vocw.Add(article);
        test::VocWriter comm(packer, "COMM", test::kRusLangId);
        for (const _VELT_Article& article : common)
            comm.Add(article);
        writer.Set("VOCW", vocw.Build());
        writer.Set("COMM", comm.Build());
        // Must be built from the same records that TagArticles filled, because the articles
        // written above carry their numbers.
        writer.Set("ADDINFO", test::AddInfoContainer(records).Build());
        writer.Set("MESS_R", test::EncodeMessageSection(sources.messages));
        writer.Set("ABBR", test::EncodeAbbrLines(sources.compoundParts));
        writer.Set("PATTERN", patterns.pattern);
        writer.Set("FUNCTOR", patterns.functor);
        writer.Set(kGistsSectionName, summarySection);
        *out = writer.Build();
    } catch (const std::exception& e) {
        packer->Release();
        *error = std::string("a section does not fit its format: ") + e.what();
        return false;
    }
    packer->Release();
    return true;
}

} // namespace velt::grambuild
