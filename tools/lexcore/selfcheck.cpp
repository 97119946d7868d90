/*
 * Opens a written dictionary through its language object and sets what the converter meant to
 * store against what the engine answers. An OpenedLex holds the language object and its
 * morphology; its Open comes first, since WordChecker and CompareInverse query that same language
 * object for the interfaces they need. CompareForms walks the allocator's articles and
 * CompareInverse the stored inverse vocabulary; both return a count of differences and add a
 * bounded number of messages. The two classes release the interfaces they hold in their
 * destructors, the functions before they return.
 */
#include "tools/lexcore/selfcheck.h"

#include <cstring>

#include "morph/check.h"
#include "morph/clsalt.h"
#include "morph/suggest.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "morph/morftables.h"
#include "tools/lexcore/lexout.h"

namespace velt::lexcore {

// The morphology came out of the language object, so it is released before that object is closed
// and released. Either pointer may still be null after an Open that failed halfway.
OpenedLex::~OpenedLex() {
    if (morf_) morf_->Release();
    if (language_) {
        (void)language_->Close(); // closing a language object that failed to open answers 2
        language_->Release();
    }
}

// Meant for one call per object: a second would overwrite the held pointers without releasing
// them. A failure after the object was created leaves language_ set for the destructor, so a
// non-null Language() does not prove success; the return value does.
bool OpenedLex::Open(const LanguageSpec& language, const std::string& path, std::string* error) {
    tagVELTErrorCode result = language.createObject(nullptr, &language_, language.langId);
    if (result != VELT_OK || !language_) {
        *error = std::string("the ") + language.name +
                 " language object cannot be made: " + std::to_string(result);
        return false;
    }
    // The list is passed without a count; the VELT_REQ_END row closes it and has to stay last.
    const ComponentRequest list[] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, "FLEX"},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, "3GRAM"},
        {VELT_REQ_CLSALT, VELT_STORAGE_DICTIONARY, "CLSALT"},
        {VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW"},
        {VELT_REQ_COMMON_VOC, VELT_STORAGE_DICTIONARY, "COMM"},
        {VELT_REQ_INVERSE_VOC, VELT_STORAGE_DICTIONARY, "INVE"},
        {VELT_REQ_END, 0, nullptr},
    };
    result = language_->OpenFile(path.c_str(), list);
    if (result != VELT_OK) {
        *error = std::string("the ") + language.name +
                 " language object does not open it: " + std::to_string(result);
        return false;
    }
    void* out = nullptr;
    if (language_->QueryInterface(VELT_CID_MORF, &out) != VELT_OK || !out) {
        *error = "the language object has no morphology";
        return false;
    }
    // The void pointer is read as CVELT_IUnknown first and cast down from there, so that the
    // compiler can apply the offset between base and derived class. The same two steps follow the
    // other QueryInterface calls.
    morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(out));
    return true;
}

// Failures are not reported here: whichever of check_ and voc_ could not be had stays null,
// Ready() is then false, and the query methods answer false, 0 or an empty list.
WordChecker::WordChecker(const OpenedLex& lex, bool preload) {
    if (!lex.Language()) return;
    if (CreateCheck(nullptr, &check_, lex.Language()) != VELT_OK) check_ = nullptr;
    void* out = nullptr;
    if (!preload) {
        if (lex.Language()->QueryInterface(VELT_CID_MAIN_VOC, &out) == VELT_OK && out)
            voc_ = static_cast<CVELT_IVoc*>(static_cast<CVELT_IUnknown*>(out));
        return;
    }
    if (lex.Language()->QueryInterface(VELT_CID_DICTIONARY_STORAGE, &out) != VELT_OK || !out)
        return;
    CVELT_IStorage* storage = static_cast<CVELT_IStorage*>(static_cast<CVELT_IUnknown*>(out));
    CVELT_Voc* voc = nullptr;
    if (CreateVoc(nullptr, &voc, lex.Language(), storage, "VOCW", VELT_VOC_OPEN_PRELOAD, 1) ==
        VELT_OK)
        voc_ = voc;
    // The storage reference from QueryInterface belongs to this constructor and is given back
    // whether or not the vocabulary was made.
    storage->Release();
}

WordChecker::~WordChecker() {
    if (check_) check_->Release();
    if (voc_) voc_->Release();
}

bool WordChecker::Accepts(const std::string& text) {
    if (!Ready()) return false;
    // As the speller lists a main dictionary: selected, so that word parts are looked up in it.
    const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_MAY_STOP | VELT_VOCLIST_SELECT, 1}};
    // The speller's verdict: the word's parts through the language's enumerator and the completion
    // rules (prefixes, particles, joints), not only the whole word's articles.
    uint32_t verdict = 0;
    // Both conditions are needed: the call must succeed and the verdict must carry the correct
    // bit, so a failing call counts as a rejected word.
    return check_->CheckByArticles(list, 1, text.c_str(), VELT_CHECK_STOP_FIRST, &verdict) ==
               VELT_OK &&
           (verdict & VELT_CHECK_CORRECT);
}

// Unlike Accepts, the vocabulary is listed with no flags and the raw verdict is returned. A caller
// cannot tell a failed call from a verdict with no flags set, as both give 0.
uint32_t WordChecker::Check(const std::string& text) {
    if (!Ready()) return 0;
    const tagVocListEntry list[] = {{voc_, 0, 1}};
    uint32_t verdict = 0;
    return check_->CheckWord(list, 1, text.c_str(), 0, &verdict) == VELT_OK ? verdict : 0;
}

std::vector<tagAnalysisItem> WordChecker::Readings(const std::string& text) {
    if (!Ready()) return {};
    const tagVocListEntry list[] = {{voc_, 0, 1}};
    std::vector<tagAnalysisItem> readings(64);
    // Goes in as the room in the buffer and comes back as the number of readings. With 70 readings
    // the first call answers "too small", the buffer grows from 64 to 70 and the second call fills
    // it.
    uint64_t count = readings.size();
    tagVELTErrorCode r = check_->AnalyseWord(list, 1, text.c_str(), 0, readings.data(), &count);
    if (r == VELT_E_BUFFER_TOO_SMALL) {
        readings.resize(count);
        r = check_->AnalyseWord(list, 1, text.c_str(), 0, readings.data(), &count);
    }
    if (r != VELT_OK) return {};
    // Cuts the unused tail, and never grows the list past what the buffer held, even if a larger
    // count comes back.
    readings.resize(count < readings.size() ? count : readings.size());
    return readings;
}

std::vector<_VELT_Article> WordChecker::Articles(const std::string& text) {
    std::vector<_VELT_Article> out;
    for (const tagAnalysisItem& reading : Readings(text))
        out.push_back(reading.article);
    return out;
}

std::vector<std::string> WordChecker::Suggest(const std::string& text, size_t count) {
    std::vector<std::string> out;
    if (!Ready()) return out;
    const tagVocListEntry list[] = {{voc_, 0, 1}};
    CVELT_IEnum* suggestions = nullptr;
    if (check_->EnumSuggestions(list, 1, text.c_str(), 0, &suggestions) != VELT_OK || !suggestions)
        return out;
    while (out.size() < count) {
        // The buffer is new and zeroed for each suggestion, and the item points into it, so the
        // text must be copied out before the next turn. It holds 63 characters and the terminator.
        char word[64] = {};
        tagSuggestionItem item = {sizeof word, 0, word, 0, 0, 0, 0};
        uint64_t size = sizeof item;
        if (suggestions->Next(&item, &size) != VELT_OK) break; // the end, or no more room
        out.emplace_back(word);
    }
    suggestions->Release();
    return out;
}

// Maps three byte ranges to Cyrillic code points: 0xA0 becomes U+0430 and leaves as D0 B0, 0xE0
// becomes U+0440 and leaves as D1 80. The code points made here stay below 0x800, so two UTF-8
// bytes are enough.
std::string InternalToUtf8(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const uint8_t c = static_cast<uint8_t>(ch);
        uint32_t cp = c;
        if (c >= 0xA0 && c <= 0xAF)
            cp = 0x0430 + (c - 0xA0);
        else if (c >= 0xE0 && c <= 0xEF)
            cp = 0x0440 + (c - 0xE0);
        else if (c >= 0x80 && c <= 0x9F)
            cp = 0x0410 + (c - 0x80);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Counts an article once however many of its forms differ, and describes its first difference. The
// count goes on after `report` messages are in the list, and `lines` may be null.
uint64_t CompareForms(CVELT_IMorf* morf, int group, const Allocator& allocator, size_t report,
                      std::vector<std::string>* lines) {
    uint64_t differences = 0;
    const auto& articles = allocator.Articles();
    const auto articlesOut = GroupArticles(allocator, true);
    // GroupArticles lists every stem variant; the first of each article is its base.
    size_t at = 0;
    for (size_t a = 0; a < articles.size(); ++a) {
        const Placement& placement = allocator.Placements()[a];
        _VELT_Article article = articlesOut[at];
        // Steps over the article's stem variants to the next base: articles with 3 and 2 variants
        // have their bases at 0 and 3. This holds while GroupArticles keeps the order of
        // Articles() and Placements().
        at += placement.words.size();
        tagVELT_Forms forms;
        const tagVELTErrorCode result = morf->GetForms(&article, &forms);
        std::string why;
        if (result != VELT_OK) {
            why = "GetForms answers " + std::to_string(result);
        } else if (forms.count != static_cast<int16_t>(articles[a].forms.size())) {
            why = "form count " + std::to_string(forms.count);
        } else {
            for (size_t f = 0; f < articles[a].forms.size() && why.empty(); ++f) {
                const std::string& want = articles[a].forms[f];
                const char* got = forms.forms[f] ? forms.forms[f] : "";
                const bool missing = got[0] == VELT_MISSING_FORM[0];
                // An intended empty form matches only the engine's missing-form marker, known by
                // its first character; any other must match exactly. A null form was read as ""
                // above, so it is a difference even where no form was meant.
                if (want.empty() ? !missing : want != got)
                    why = "form " + std::to_string(f) + " is " + InternalToUtf8(got) + ", meant " +
                          (want.empty() ? "none" : InternalToUtf8(want));
            }
        }
        if (why.empty()) continue;
        ++differences;
        if (lines && lines->size() < report)
            lines->push_back(InternalToUtf8(article.word) + " (group " + std::to_string(group) +
                             ", class " + std::to_string(placement.classNumber) + "): " + why);
    }
    return differences;
}

// A missing inverse interface counts as one difference for each expected article. Missing class
// alternatives add a single difference, and the articles are still compared.
uint64_t CompareInverse(const OpenedLex& lex, const std::vector<_VELT_Article>& expected,
                        size_t report, std::vector<std::string>* lines) {
    const auto note = [&](const std::string& line) {
        if (lines && lines->size() < report) lines->push_back("INVE: " + line);
    };
    void* out = nullptr;
    if (!lex.Language() || lex.Language()->QueryInterface(VELT_CID_INVERSE_VOC, &out) != VELT_OK ||
        !out) {
        note("the language object gives no inverse vocabulary");
        return expected.empty() ? 0 : expected.size();
    }
    CVELT_IVoc* inverse = static_cast<CVELT_IVoc*>(static_cast<CVELT_IUnknown*>(out));
    // Every article the teach engine may take as an analog needs its class alternative.
    CVELT_IClsAlt* clsalt = nullptr;
    uint64_t missing = 0;
    out = nullptr;
    if (lex.Language()->QueryInterface(VELT_CID_CLSALT, &out) == VELT_OK && out)
        clsalt = static_cast<CVELT_IClsAlt*>(static_cast<CVELT_IUnknown*>(out));
    if (!clsalt) {
        note("the language object gives no class alternatives");
        ++missing;
    }
    CVELT_IEnumVoc* enumerator = nullptr;
    uint64_t differences = 0;
    size_t at = 0;
    if (inverse->Enumerate(0, &enumerator, VELT_ENUM_REQUEST_ARTICLES) != VELT_OK || !enumerator) {
        note("the inverse vocabulary does not enumerate");
        // One more than the expected count, so the failure shows even when no article was
        // expected.
        differences = expected.size() + 1;
    } else {
        for (;;) {
            _VELT_Article article = {};
            tagWordResult item = {};
            item.slots = 1;
            item.buffer = &article;
            uint64_t size = VELT_ENUM_ITEM_SIZE;
            if (enumerator->Next(&item, &size) != VELT_OK || item.count == 0) break;
            // The order of the tests matters: the index is checked before expected[at] is read,
            // and the class counts are known to be equal before memcmp takes its length from one
            // of them.
            const bool same =
                at < expected.size() && std::strcmp(article.word, expected[at].word) == 0 &&
                article.classCount == expected[at].classCount &&
                std::memcmp(article.classes, expected[at].classes,
                            sizeof(int16_t) * static_cast<size_t>(article.classCount)) == 0;
            if (!same) {
                ++differences;
                note("article " + std::to_string(at) + " reads back as " +
                     InternalToUtf8(article.word));
            }
            // Looks up the article's first class together with its second, or with 0 when it has
            // one class. A failure here is counted apart from the comparison above, so one article
            // can add two differences.
            tagClsAltTriple triple = {-1, static_cast<uint16_t>(article.classes[0]),
                                      article.classCount > 1 ? article.classes[1] : int16_t{0}};
            tagClsAltRecord record = {};
            if (clsalt && clsalt->FindAlternatives(&triple, &record) != VELT_OK) {
                ++differences;
                note("no class alternative for class " + std::to_string(article.classes[0]) +
                     " row " + std::to_string(triple.variant));
            }
            ++at;
        }
        enumerator->Release();
    }
    // Catches a vocabulary that ends early: 2 articles read of 3 expected add one difference. With
    // 4 read of 3 the surplus article was already counted, and this adds a second.
    if (at != expected.size()) {
        ++differences;
        note(std::to_string(at) + " articles read back of " + std::to_string(expected.size()));
    }
    inverse->Release();
    ReleaseAndClear(&clsalt);
    return differences + missing;
}

} // namespace velt::lexcore
