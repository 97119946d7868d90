/*
 * Builds a test dictionary file by handing its sections to one LexWriter in turn and saving the
 * result. The dictfixture articles and a short list of common words pass through separate
 * VocWriters that share a packer and an alphabet. The alphabet is fetched first because it decides
 * whether both vocabularies get maps.
 */
#include "testsupport/spelldict.h"

#include <algorithm>
#include <cstring>

#include "store/charclass/charclass.h"
#include "store/packing.h"
#include "store/voclayout.h"
#include "testsupport/dictfixture.h"
#include "store/writers/flexwriter.h"
#include "store/writers/lexwriter.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

namespace {

// The invented endings without the auxiliary table of the special ending: the language's own
// inflection factory reads no auxiliary tables.
FlexWriter SpellerEndings() {
    FlexWriter writer(0);
    writer.AddEnding("");
    for (const char* ending : {"s", "'s", "a", "ae", "as", "e", "es", "ed", "ing"})
        writer.AddEnding(ending);
    writer.AddEnding(std::string(1, kDictEAcute));
    return writer;
}

} // namespace

std::vector<_VELT_Article> SpellerCommonWords() {
    std::vector<_VELT_Article> words;
    for (const char* word : {"and", "of", "the", "to", "was"})
        words.push_back(MakeArticle(word, {kDictPlain}));
    return words;
}

bool WriteSpellerDictionary(const std::string& path, const SpellerDictOptions& options) {
    CVELT_PackEuro* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK) return false;
    CVELT_IChar* chars = nullptr;
    if (CreateChar(nullptr, &chars, kDictLangId) != VELT_OK || !chars) {
        // The packer is already held here, so this early exit has to release it.
        packer->Release();
        return false;
    }
    // One zero byte more than the size passed on, so the text stays terminated even when the
    // alphabet fills the whole room.
    char alphabet[VELT_VOC_ALPHABET_ROOM + 1] = {};
    uint32_t size = VELT_VOC_ALPHABET_ROOM;
    // The maps are laid out over the class's alphabet; without one they are left out.
    const bool maps = chars->GetAlphabet(alphabet, &size, VELT_VOC_ALPHABET_KIND) == VELT_OK;
    chars->Release();

    const std::vector<_VELT_Article> articles = DictArticles(options.generated, options.extra);
    std::vector<_VELT_Article> common =
        options.common.empty() ? SpellerCommonWords() : options.common;
    // Callers may list common words in any order; they are put in byte order here, and equal words
    // keep their given order.
    std::stable_sort(common.begin(), common.end(),
                     [](const _VELT_Article& a, const _VELT_Article& b) {
                         return std::strcmp(a.word, b.word) < 0;
                     });
    VocWriter main(packer, "VOCW", kDictLangId);
    for (const _VELT_Article& article : articles)
        main.Add(article);
    // Only VOCW takes its cutting from the options; COMM keeps the VocWriter defaults.
    main.wordsPerSegment = options.wordsPerSegment;
    main.segmentsPerBlock = options.segmentsPerBlock;
    main.keyLength = options.keyLength;
    VocWriter comm(packer, "COMM", kDictLangId);
    for (const _VELT_Article& article : common)
        comm.Add(article);
    for (VocWriter* voc : {&main, &comm}) {
        voc->maps = maps;
        if (maps) voc->alphabet = alphabet;
    }
    LexWriter lex;
    lex.SetLangId(kDictLangId);
    lex.Add("MORF", DictParadigms()).Add("FLEX", SpellerEndings());
    // Built from the forms of the VOCW articles, extra ones included; the common words are not
    // passed in.
    if (options.trigram) lex.Add("3GRAM", DictTrigrams(DictForms(articles)));
    lex.Add("VOCW", main);
    if (options.emptyCommon)
        lex.Add("COMM", Bytes{});
    else
        lex.Add("COMM", comm);
    for (const auto& [name, bytes] : options.sections)
        lex.Add(name, bytes);
    const bool saved = lex.Save(path);
    packer->Release();
    return saved;
}

} // namespace velt::test
