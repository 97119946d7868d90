/*
 * Builds a language's dictionary container from its groups' tables and its vocabulary articles.
 * BuildLex sorts the articles and fills the table sections, then saves them as a temporary
 * container, because the vocabulary writer works through a language object that has opened those
 * tables. WriteVocabulary runs over that file three times, for the plain, the common and the
 * inverse words, and its first run also yields the trigram model. The final container takes the
 * same table sections again, together with the vocabularies and the learnt model. GroupArticles
 * and VocArticle make the articles that go in, and the temporary files are removed on the way out.
 */
#include "tools/lexcore/lexout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "morph/langobject.h"
#include "morph/langtable.h"
#include "store/packing.h"
#include "store/voclayout.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/vocmodify.h"
#include "store/writers/clsaltwriter.h"
#include "tools/lexcore/clsalt.h"
#include "store/writers/flexwriter.h"
#include "store/writers/morfwriter.h"
#include "morph/trigram.h"
#include "store/writers/memfile.h"
#include "store/writers/trigramwriter.h"

namespace velt::lexcore {
namespace {

// The vocabulary's order: the words as the language's letters order them (byte order when it
// gives none), then the class numbers.
struct ArticleLess {
    int32_t (*compare)(const char* a, const char* b) = nullptr;
    bool operator()(const _VELT_Article& a, const _VELT_Article& b) const {
        const int words = compare ? compare(a.word, b.word) : std::strcmp(a.word, b.word);
        if (words != 0) return words < 0;
        // Among equal words a class list that is the beginning of another comes first: {5} before
        // {5, 2, 1}.
        return std::lexicographical_compare(a.classes, a.classes + a.classCount, b.classes,
                                            b.classes + b.classCount);
    }
};

// Compares the bytes of the word whatever the language's order says, and leaves the article's
// other fields out. The counts are compared first because std::equal reads as many classes from b
// as a has. It serves std::unique, which drops only neighbours, so the list must be sorted before.
bool ArticleSame(const _VELT_Article& a, const _VELT_Article& b) {
    return std::strcmp(a.word, b.word) == 0 && a.classCount == b.classCount &&
           std::equal(a.classes, a.classes + a.classCount, b.classes);
}

// The vocabulary through the product's writer: the language's object opens the tables
// (morphology for the word count, the packers), a vocabulary manager over it makes the new
// dictionary file, and the file's first 64 bytes give way to a section header.
bool WriteVocabulary(const LanguageSpec& languageSpec, const std::string& tablesPath,
                     const std::vector<_VELT_Article>& articles,
                     const std::vector<std::string>& forms, const std::string& vocPath,
                     test::Bytes* section, test::Bytes* trigrams, std::string* error,
                     const char* kind = "VOCW", bool growKey = false) {
    CVELT_Object* language = nullptr;
    tagVELTErrorCode r = languageSpec.createObject(nullptr, &language, languageSpec.langId);
    if (r != VELT_OK || !language) {
        // An object may have been handed out along with an error code, so it is released here too;
        // finish does not exist yet.
        if (language) language->Release();
        *error = std::string("the ") + languageSpec.name +
                 " language object cannot be made: " + std::to_string(r);
        return false;
    }
    const ComponentRequest list[] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, "FLEX"},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, "3GRAM"},
        {VELT_REQ_END, 0, nullptr},
    };
    CVELT_IVocManager* manager = nullptr;
    CVELT_IVoc* voc = nullptr;
    // Every return from here on goes through finish. It releases the vocabulary, then its manager,
    // then the language object they were made over, and removes the working file, which on success
    // has already been read into memory. An empty reason means success and leaves *error alone.
    const auto finish = [&](const std::string& why) {
        if (voc) voc->Release();
        if (manager) manager->Release();
        (void)language->Close(); // the tables were only read
        language->Release();
        std::remove(vocPath.c_str());
        if (!why.empty()) *error = why;
        return why.empty();
    };
    r = language->OpenFile(tablesPath.c_str(), list);
    if (r != VELT_OK) return finish("the tables do not open: " + std::to_string(r));
    r = CreateVocManager(nullptr, &manager, language);
    if (r != VELT_OK) return finish("no vocabulary manager: " + std::to_string(r));
    const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, vocPath.c_str(),
                             nullptr};
    // The request promises sorted articles and points into the caller's vector, so callers must
    // sort first, as BuildLex and InverseArticles do with ArticleLess.
    const tagWordRequest request{VELT_WORDS_ARTICLES_SORTED, 0, articles.size(), articles.data()};
    // The index groups the words by their first keyLength bytes and a group must fit one block:
    // the inverse vocabulary, whose words share long endings, takes the least key from 5 up at
    // which every group fits.
    for (uint8_t keyLength = VELT_VOC_KEY_LENGTH;; ++keyLength) {
        r = manager->CreateVocFile(&vocSpec, &voc);
        if (r != VELT_OK) return finish("the new-dictionary writer fails: " + std::to_string(r));
        // The manager's writer is always the store's new-dictionary writer.
        static_cast<CVELT_VocFile*>(voc)->keyLength = keyLength;
        // The key length has to be set before the words are added, since they are grouped by it.
        // An empty list skips AddWords and still gives a file with its header, as the "COMM"
        // vocabulary needs.
        r = articles.empty() ? VELT_OK : voc->AddWords(&request, 1);
        // Only a group that does not fit a block leads to another round, and only with growKey and
        // a longer key still allowed. Any other result, good or bad, leaves the loop and is judged
        // below. If the groups fit from 7 bytes on, for example, the rounds at 5 and 6 are thrown
        // away.
        if (r != VELT_E_BUFFER_TOO_SMALL || !growKey || keyLength >= VELT_VOC_MAX_KEY_LENGTH) break;
        voc->Release();
        // Cleared so that finish does not release it a second time if the next CreateVocFile
        // fails.
        voc = nullptr;
        std::remove(vocPath.c_str());
    }
    if (r != VELT_OK) return finish("the vocabulary refuses the articles: " + std::to_string(r));
    r = voc->Save(nullptr);
    if (r != VELT_OK) return finish("the vocabulary is not saved: " + std::to_string(r));
    std::vector<uint8_t> bytes;
    // The size is checked because the code below reads bytes 28 to 33 and writes a header over the
    // first 64.
    if (!ReadFileBytes(vocPath, &bytes) || bytes.size() < test::kSectionHeaderSize)
        return finish("the saved vocabulary cannot be read");
    test::LexSectionHeader header;
    header.kind = kind;
    header.langId = languageSpec.langId;
    // Bytes 28 (value areas) and 32 are the file's; byte 33, the packing mode, says the
    // language's own packing, which the vocabulary reads without a "PACK" section.
    bytes[33] = std::max<uint8_t>(bytes[33], VELT_VOC_PACKING_LANGUAGE);
    // The packing mode goes into the high byte and byte 32 into the low one: 2 and 0 give 512.
    // This and the copy of bytes 28 to 31 must come before WriteTo, which overwrites the place
    // they are read from.
    header.version = static_cast<uint16_t>(bytes[33] << 8 | bytes[32]);
    for (size_t at = 28; at < 32; ++at)
        header.extra.emplace_back(at, bytes[at]);
    header.WriteTo(bytes, 0);
    *section = std::move(bytes);

    // The trigram model, learnt by the model itself from every stored form.
    void* out = nullptr;
    if (language->QueryInterface(VELT_CID_TRIGRAM, &out) != VELT_OK || !out)
        return finish("the language object has no trigram model");
    CVELT_I3Gram* model = static_cast<CVELT_I3Gram*>(static_cast<CVELT_IUnknown*>(out));
    r = VELT_OK;
    // Stops at the first form the model refuses; r then keeps that code, no memory file is made,
    // and the message below reports it.
    for (size_t i = 0; i < forms.size() && r == VELT_OK; ++i)
        r = model->LearnWord(forms[i].c_str());
    test::MemoryFile* file = r == VELT_OK ? test::MemoryFile::Make() : nullptr;
    if (file) r = model->WriteSection(file, nullptr);
    model->Release();
    if (r != VELT_OK || !file) {
        if (file) file->Release();
        return finish("the trigram model is not learnt: " + std::to_string(r));
    }
    *trigrams = file->bytes;
    // The section's bytes are taken before the release, after which the file must not be touched.
    file->Release();
    return finish("");
}

} // namespace

// Turns a search by ending into a search by beginning: "parlare" is stored as "eralrap". The
// reversal goes byte by byte, so it keeps letters whole only in a code with one byte a letter.
std::vector<_VELT_Article> InverseArticles(const std::vector<_VELT_Article>& articles,
                                           const LanguageSpec* language) {
    std::vector<_VELT_Article> inverse;
    inverse.reserve(articles.size());
    for (const _VELT_Article& article : articles) {
        // The length is bounded by the field's size, so a word without a closing zero would not be
        // read past its end.
        std::string word(article.word, strnlen(article.word, sizeof article.word));
        std::reverse(word.begin(), word.end());
        inverse.push_back(VocArticle(
            word, std::vector<int16_t>(article.classes, article.classes + article.classCount)));
    }
    // Reversing breaks the order the articles came in, so they are sorted anew, by byte order when
    // no language is given.
    std::sort(inverse.begin(), inverse.end(),
              ArticleLess{language ? language->compareWords : nullptr});
    inverse.erase(std::unique(inverse.begin(), inverse.end(), ArticleSame), inverse.end());
    return inverse;
}

// For example, {302, 0, 0} becomes {302}, while {302, 10, 0} stays whole because its second number
// is not zero. A zero before a later number stays too: {302, 0, 4} is unchanged. The first number
// is kept even when it is zero.
_VELT_Article VocArticle(const std::string& word, std::vector<int16_t> classes) {
    // An article with a stem-alternation row keeps its base form, as each of its variants does:
    // the morphology gives a variant's base article with three numbers, and a test of an article
    // ("красн$302 10 0") compares the counts.
    const size_t kept = classes.size() > 1 && classes[1] != 0 ? 3 : 1;
    while (classes.size() > kept && classes.back() == 0)
        classes.pop_back();
    _VELT_Article article = {};
    // A word too long for the field is cut without a message; one byte is left for the closing
    // zero, which the zeroed article already holds. Class numbers past VELT_ARTICLE_MAX_CLASSES
    // are likewise dropped.
    const size_t length = std::min(word.size(), sizeof article.word - 1);
    std::memcpy(article.word, word.data(), length);
    article.wordLength = static_cast<uint8_t>(length);
    for (size_t i = 0; i < classes.size() && i < VELT_ARTICLE_MAX_CLASSES; ++i)
        article.classes[i] = classes[i];
    article.classCount =
        static_cast<int16_t>(std::min<size_t>(classes.size(), VELT_ARTICLE_MAX_CLASSES));
    article.groupIndex = -1;
    article.addInfoIndex = -1;
    return article;
}

// Articles and placements run in parallel, so one index serves both. Each placed word gives one
// article whose numbers are class, row and form, followed by the optional ones.
std::vector<_VELT_Article> GroupArticles(const Allocator& allocator, bool builtIn) {
    std::vector<_VELT_Article> out;
    const auto& articles = allocator.Articles();
    const auto& placements = allocator.Placements();
    for (size_t a = 0; a < articles.size(); ++a) {
        if (articles[a].builtIn && !builtIn) continue;
        const Placement& p = placements[a];
        for (const auto& [form, word] : p.words) {
            std::vector<int16_t> classes = {p.classNumber, static_cast<int16_t>(p.row),
                                            static_cast<int16_t>(form)};
            // The fourth number is written even when it is zero if there is a fifth, so that the
            // fifth keeps its place: fourth 0 and fifth 7 give {class, row, form, 0, 7}.
            const bool extra = articles[a].fourth != 0 || articles[a].fifth != 0;
            if (extra) classes.push_back(articles[a].fourth);
            if (articles[a].fifth != 0) classes.push_back(articles[a].fifth);
            for (const int16_t bits : articles[a].capitals)
                classes.push_back(bits);
            out.push_back(VocArticle(word, classes));
        }
    }
    return out;
}

// An empty file counts as read and gives no bytes, so a caller that needs a least size must check
// it, as WriteVocabulary does.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A participle's position in the list is its table number, so the order of the list matters. Each
// adjective ending is made to select the table, and the table's own entries are the participle's
// letters.
void AddParticipleEndings(const std::vector<ParticipleTable>& participles, test::FlexWriter* flex) {
    for (size_t i = 0; i < participles.size(); ++i) {
        const unsigned table = static_cast<unsigned>(i);
        for (const std::string& ending : participles[i].endings)
            flex->SelectAux(ending, table);
        for (const std::string& letters : participles[i].letters)
            flex->AddAuxEnding(table, letters);
    }
}

bool BuildLex(LexInput& input, const LanguageSpec& language, const std::string& work,
              test::Bytes* out, std::string* error) {
    // The input itself is changed: later steps, from the attributes to the inverse vocabulary, see
    // the sorted list without repeats, and the writer's request relies on that order.
    std::sort(input.articles.begin(), input.articles.end(), ArticleLess{language.compareWords});
    input.articles.erase(std::unique(input.articles.begin(), input.articles.end(), ArticleSame),
                         input.articles.end());

    test::MorfWriter morf;
    morf.SetLangId(language.langId).SetLetterSet(language.letterSet);
    test::FlexWriter flex(language.auxiliaryTables);
    flex.AddEnding("");
    AddParticipleEndings(input.participles, &flex);
    test::ClsAltWriter clsalt;
    clsalt.SetLangId(language.langId);
    for (size_t g = 0; g < language.groups.size(); ++g) {
        const GroupLayout& layout = language.groups[g];
        // Groups and tables are matched by index; a list of tables shorter than the groups counts
        // as null for the rest.
        const GroupTables* tables = g < input.tables.size() ? input.tables[g] : nullptr;
        std::vector<test::ClsAltClassDesc> classes;
        if (!tables) {
            morf.AddGroup(layout.firstClass, layout.classCount, layout.flags,
                          test::MorfEntryDesc::None());
            // Without tables the class count comes from the layout; with them it is the number of
            // ending rows.
            classes.resize(static_cast<size_t>(layout.classCount));
        } else {
            test::MorfEntryDesc entry;
            entry.endings = tables->endings;
            entry.alternations = tables->alternations;
            entry.alternationRows = tables->alternationRows;
            if (language.attributes)
                entry.attributes = language.attributes(static_cast<int>(g), layout.firstClass,
                                                       *tables, input.articles);
            morf.AddGroup(layout.firstClass, layout.classCount, layout.flags, entry);
            for (const auto& row : tables->endings) {
                // A missing form's marker is no ending and must not reach FLEX. The rules below
                // get the whole row, markers included.
                for (const std::string& ending : row)
                    if (ending != kMissing) flex.AddEnding(ending);
                if (language.ruleEndings)
                    for (const std::string& ending : language.ruleEndings(static_cast<int>(g), row))
                        flex.AddEnding(ending);
            }
            classes.resize(tables->endings.size());
        }
        // Checked before the records are made, so a group of 256 classes ends the build with a
        // message naming the group.
        if (classes.size() > 255) {
            *error = "group " + std::to_string(g) + ": more than 255 classes for CLSALT";
            return false;
        }
        classes =
            ClsAltClasses(language, static_cast<int>(g), classes.size(), tables, input.articles);
        clsalt.AddGroup(static_cast<uint16_t>(layout.firstClass), classes);
    }

    // An empty trigram section, there only so that the language object finds a "3GRAM" to open in
    // the temporary container. The learnt model takes its place in the final one.
    test::GramSection gram;
    gram.version = 512;
    gram.langId = language.langId;
    gram.alphabet = language.gramAlphabet;
    gram.tableA = gram.EmptyTable();
    gram.tableB = gram.EmptyTable();

    test::LexWriter tables;
    tables.SetLangId(language.langId);
    // The section writers report a broken limit by throwing; it is turned into a message here so
    // that callers only have to look at the result.
    try {
        tables.Add("MORF", morf).Add("FLEX", flex).Add("COMM", test::Bytes{});
        tables.Add("3GRAM", gram).Add("CLSALT", clsalt);
    } catch (const std::exception& e) {
        *error = std::string("a section does not fit its format: ") + e.what();
        return false;
    }
    test::Bytes voc;
    const std::string tablesPath = work + ".tables";
    if (!tables.Save(tablesPath)) {
        *error = "cannot write " + tablesPath;
        return false;
    }
    test::Bytes trigrams;
    const bool written = WriteVocabulary(language, tablesPath, input.articles, input.forms,
                                         work + ".voc", &voc, &trigrams, error);
    // The common words: none, but a vocabulary with its header, which the vocabulary reads to
    // choose its packing.
    test::Bytes comm, noTrigrams;
    // Run only when the first vocabulary was written, so an earlier error message is not replaced.
    // With no forms to learn from, the trigram bytes of this run and of the inverse one are left
    // unused.
    const bool common = written && WriteVocabulary(language, tablesPath, {}, {}, work + ".comm",
                                                   &comm, &noTrigrams, error, "COMM");
    // The inverse vocabulary: every word reversed, its classes kept, for the teach engine's
    // search by ending.
    std::vector<_VELT_Article> inverse = InverseArticles(input.articles, &language);
    test::Bytes inve, noInverseTrigrams;
    // The only run that lets the key grow, since reversed words share long beginnings and can
    // overfill a group at the shortest key.
    const bool inverted = written && common &&
                          WriteVocabulary(language, tablesPath, inverse, {}, work + ".inve", &inve,
                                          &noInverseTrigrams, error, "INVE", true);
    // Removed before the results are looked at, so the file goes away on failure as well; each
    // vocabulary run has already removed its own.
    std::remove(tablesPath.c_str());
    if (!written || !common || !inverted) return false;
    // The table writers are used a second time, now beside the real vocabularies and the learnt
    // trigrams. *out is assigned only here, so a failed build leaves it as it was.
    try {
        test::LexWriter lex;
        lex.SetLangId(language.langId);
        lex.Add("MORF", morf).Add("FLEX", flex).Add("VOCW", voc).Add("COMM", comm);
        lex.Add("3GRAM", trigrams).Add("CLSALT", clsalt).Add("INVE", inve);
        *out = lex.Build();
    } catch (const std::exception& e) {
        *error = std::string("a section does not fit its format: ") + e.what();
        return false;
    }
    return true;
}

} // namespace velt::lexcore
