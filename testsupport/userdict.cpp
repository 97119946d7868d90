/*
 * Provides the language object, the write-refusing file, the article readers and the fixture that
 * user-dictionary tests run on. Make wraps a test language once AttachUserDictMorphology has given
 * it a morphology and, through AttachUserDictInflection, an inflection, both opened from sections
 * built in memory. The wrapper then answers QueryInterface from the two storages, a new vocabulary
 * factory or the wrapped language. Both article readers go through IndexArticles, which opens a
 * file and walks its word index block by block. The fixture notes the live reference count before
 * it creates anything and compares it after releasing, so a leaked reference fails the test.
 */
#include "testsupport/userdict.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/langid.h"
#include "store/charclass/charclass.h"
#include "morph/factory.h"
#include "morph/flex.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "morph/morftables.h"
#include "store/container/exstorage.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocindex.h"
#include "store/vocmanager.h"
#include "store/writers/flexwriter.h"
#include "store/writers/morfwriter.h"

namespace velt::test {

// Takes its own reference to each argument. One storage may serve as both dictionary and working
// storage, as in SetUp; it is then counted twice here and released twice in the destructor.
ManagerLanguage::ManagerLanguage(VocTestLanguage* inner, CVELT_IStorage* dictionary,
                                 CVELT_IStorage* working)
    : inner_(AddRefed(inner)), dictionary_(AddRefed(dictionary)), working_(AddRefed(working)) {}

ManagerLanguage::~ManagerLanguage() {
    ReleaseAndClear(&inner_);
    ReleaseAndClear(&dictionary_);
    ReleaseAndClear(&working_);
}

ManagerLanguage* ManagerLanguage::Make(uint16_t langId, CVELT_IStorage* dictionary,
                                       CVELT_IStorage* working) {
    // The reference from this Make belongs to the function and is dropped at the end: on success
    // the new object holds its own, on failure the drop gives the test language back.
    VocTestLanguage* inner = VocTestLanguage::Make(langId);
    if (!inner) return nullptr;
    ManagerLanguage* language = nullptr;
    if (AttachUserDictMorphology(inner) == VELT_OK)
        (void)NewComponent(&language, inner, dictionary,
                           working); // none when out of memory, which the caller checks
    inner->Release();
    return language;
}

// Answers the storage and factory ids here and hands unknown ids to the inner language. Storages
// and the object itself go out with an added reference that the caller must release.
tagVELTErrorCode ManagerLanguage::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_NO_OUTPUT;
    *out = nullptr;
    // Recorded before the answer is known, so Asked also finds ids that were refused. A call with
    // a null out returns earlier and leaves no record.
    asked.push_back(id);
    CVELT_IUnknown* given = nullptr;
    switch (id) {
    case VELT_IID_SELF:
        given = this;
        break;
    case VELT_CID_DICTIONARY_STORAGE:
        given = dictionary_;
        break;
    case VELT_CID_WORKING_STORAGE:
        given = working_;
        break;
    case VELT_CID_NEW_VOC_FACTORY:
    case VELT_CID_NEW_USER_VOC_FACTORY: {
        CVELT_IFactory* factory = nullptr;
        // The factory is given this object rather than inner_, so its queries come back here,
        // where the storages are answered and the ids recorded.
        const tagVELTErrorCode made = CreateVocFactory(nullptr, &factory, this);
        *out = factory;
        return made;
    }
    default:
        return inner_->QueryInterface(id, out);
    }
    // Reached with null when the storage asked for was given as null.
    if (!given) return VELT_E_NO_INTERFACE;
    *out = AddRefed(given);
    return VELT_OK;
}

bool ManagerLanguage::Asked(VELT_IID id) const {
    for (VELT_IID a : asked)
        if (a == id) return true;
    return false;
}

// Refuses a write as a whole when it exceeds what is left. With writable 10, a write of 6 leaves
// 4, a write of 5 returns -1 and passes nothing on, and a write of 4 still succeeds. At 0 the
// limit stays in force; a negative value alone lifts it.
int32_t FailingFile::Write(const void* buffer, int32_t count) {
    if (writable >= 0) {
        if (writable < count) return -1;
        writable -= count;
    }
    return inner_->Write(buffer, count);
}

Bytes UserDictMorfSection(uint16_t langId) {
    MorfWriter writer;
    writer.SetLangId(langId);
    MorfEntryDesc none;
    none.forms = 1;
    writer.AddGroup(1, 1, VELT_GF_NO_ENDINGS, none);
    MorfEntryDesc endings;
    // One row of endings for class 2: the first form adds nothing, the second adds "s", so "cat"
    // gives "cat" and "cats". The alternation row points both forms to the single, empty
    // alternation.
    endings.endings = {{"", "s"}};
    endings.alternations = {""};
    endings.alternationRows = {{0, 0}};
    writer.AddGroup(2, 1, 0, endings);
    return writer.Build();
}

// Needs language->chars, which supplies the LANGID. The old morphology is replaced only after the
// new one has been made; if the inflection step then fails, the new morphology stays in place and
// the error is returned.
tagVELTErrorCode AttachUserDictMorphology(VocTestLanguage* language) {
    if (!language || !language->chars) return VELT_E_BAD_ARGUMENT;
    MemoryStorage* sections = MemoryStorage::Make();
    if (!sections) return VELT_E_OUT_OF_MEMORY;
    const uint16_t langId = language->chars->GetLangId();
    sections->Put("MORF", UserDictMorfSection(langId));
    CVELT_IFactory* factory = nullptr;
    // 0x19 is the primary language id of Russian: 1049 is 0x419 and takes the Russian factory,
    // while 1033 is 0x409 and takes the English one.
    tagVELTErrorCode r = PrimaryLangId(langId) == 0x19
                             ? CreateFactoryMorfRus(nullptr, &factory, language)
                             : CreateFactoryMorfEng(nullptr, &factory, language);
    CVELT_IUnknown* morf = nullptr;
    if (r == VELT_OK) {
        const OpenDescriptor descriptor{VELT_REQ_MORF, StorageValue(sections), "MORF", 0};
        r = factory->CreateInstance(nullptr, VELT_CID_MORF, &morf, &descriptor);
    }
    ReleaseAndClear(&factory);
    sections->Release();
    if (r != VELT_OK) {
        ReleaseAndClear(&morf);
        return r;
    }
    // The old object is released first, then the reference from CreateInstance passes to the
    // language without another AddRef.
    ReleaseAndClear(&language->morf);
    language->morf = morf;
    return AttachUserDictInflection(language);
}

tagVELTErrorCode AttachUserDictInflection(VocTestLanguage* language) {
    if (!language || !language->chars) return VELT_E_BAD_ARGUMENT;
    const bool russian = PrimaryLangId(language->chars->GetLangId()) == 0x19;
    MemoryStorage* sections = MemoryStorage::Make();
    if (!sections) return VELT_E_OUT_OF_MEMORY;
    // The endings of the morphology above: none, and "s".
    FlexWriter flex(russian ? 6 : 0);
    flex.AddEnding("").AddEnding("s");
    sections->Put("FLEX", flex.Build());
    CVELT_IFactory* factory = nullptr;
    tagVELTErrorCode r = russian ? CreateFactoryFlexRus(nullptr, &factory, language)
                                 : CreateFactoryFlex(nullptr, &factory, language);
    CVELT_IUnknown* made = nullptr;
    if (r == VELT_OK) {
        const OpenDescriptor descriptor{VELT_REQ_FLEX, StorageValue(sections), "FLEX", 0};
        r = factory->CreateInstance(nullptr, VELT_CID_FLEX, &made, &descriptor);
    }
    ReleaseAndClear(&factory);
    sections->Release();
    if (r != VELT_OK) {
        ReleaseAndClear(&made);
        return r;
    }
    // Reached only on success, so a failure above leaves both the previous inflection and the
    // trigram model untouched.
    ReleaseAndClear(&language->flex);
    language->flex = made;
    // No trigram model: the word analysis goes on without one, never with a stand-in.
    ReleaseAndClear(&language->trigram);
    return VELT_OK;
}

// A file that cannot be opened gives empty bytes, the same as an empty file.
Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A multiset keeps repeated lines but not their order, so comparisons do not depend on the order
// of enumeration.
std::multiset<std::string> WordListLines(CVELT_IVoc* list) {
    std::multiset<std::string> lines;
    CVELT_IEnumVoc* e = nullptr;
    EXPECT_EQ(list->Enumerate(0, &e, 6), VELT_OK);
    if (!e) return lines;
    for (;;) {
        // Buffer, item and size are set up afresh for each call, so nothing from the previous line
        // carries over.
        char buffer[600] = {};
        tagWordResult item = {6, 0, 0, sizeof buffer, 0, buffer, nullptr};
        uint64_t size = 56;
        const tagVELTErrorCode r = e->Next(&item, &size);
        // The end of data is the normal way out; any other error fails the test and also leaves
        // the loop, which would otherwise go on calling Next.
        if (r == VELT_E_END_OF_DATA) break;
        EXPECT_EQ(r, VELT_OK);
        if (r != VELT_OK) break;
        lines.insert(buffer);
    }
    ReleaseAndClear(&e);
    return lines;
}

// The item's buffer is the caller's article, filled in place. The item checks apply only to
// VELT_OK, so the end of data or an error comes back without failing the test.
tagVELTErrorCode NextArticle(CVELT_IEnumVoc* enumerator, _VELT_Article* article) {
    tagWordResult item = {};
    item.slots = 1;
    item.buffer = article;
    uint64_t size = VELT_ENUM_ITEM_SIZE;
    const tagVELTErrorCode result = enumerator->Next(&item, &size);
    if (result == VELT_OK) {
        EXPECT_EQ(size, VELT_ENUM_ITEM_SIZE);
        EXPECT_EQ(item.count, 1u);
    }
    return result;
}

std::string ArticleText(const _VELT_Article& article) {
    // strnlen stops at the array's size, so a word that fills it without a terminator is still
    // read within bounds. Word "cat" with the three classes 2, 0, 1 gives "cat/2.0.1"; no classes
    // give "cat/".
    std::string text(article.word, strnlen(article.word, sizeof article.word));
    text += '/';
    for (int i = 0; i < article.classCount && i < VELT_ARTICLE_MAX_CLASSES; ++i) {
        if (i) text += '.';
        text += std::to_string(article.classes[i]);
    }
    return text;
}

namespace {

// The articles of the file as the word index reads them; strict fails the running test for a
// block or segment that does not load, else such parts are left out.
std::vector<std::string> IndexArticles(VocTestLanguage* language, CVELT_IStorage* storage,
                                       const char* name, int32_t* wordCount, bool strict) {
    std::vector<std::string> texts;
    // Stays -1 if the file does not open, which sets that case apart from the 0 of a dictionary
    // with nothing in it.
    if (wordCount) *wordCount = -1;
    CVELT_Voc* voc = nullptr;
    const tagVELTErrorCode opened = CreateVoc(nullptr, &voc, language, storage, name, 0, 0);
    if (opened == VELT_E_NOTHING_TO_DO) {
        if (wordCount) *wordCount = 0;
        return texts;
    }
    EXPECT_EQ(opened, VELT_OK) << name;
    if (!voc) return texts;
    tagVocStatInfo info{};
    EXPECT_EQ(voc->GetInfo(&info), VELT_OK);
    if (wordCount) *wordCount = info.wordCount;
    SWordIndexNode* root = SWordIndexNode::MakeRoot();
    EXPECT_EQ(root->Build(language->unpacker, voc), VELT_OK);
    for (size_t b = 0; b < root->nodes.size(); ++b) {
        // index[1] selects the block and index[2] the segment within it. The block is loaded first
        // because the segment loop below runs over its nodes.
        tagWordPath path;
        path.index[1] = static_cast<int16_t>(b);
        path.index[2] = 0;
        const tagVELTErrorCode block = root->LoadPath(language->unpacker, &path, voc);
        if (strict) {
            EXPECT_EQ(block, VELT_OK);
        }
        if (root->nodes[b]->notLoaded) continue;
        for (size_t q = 0; q < root->nodes[b]->nodes.size(); ++q) {
            path.index[2] = static_cast<int16_t>(q);
            const tagVELTErrorCode segment = root->LoadPath(language->unpacker, &path, voc);
            if (strict) {
                EXPECT_EQ(segment, VELT_OK);
            }
            for (const _VELT_Article& a : root->nodes[b]->nodes[q]->articles)
                texts.push_back(ArticleText(a));
        }
    }
    SWordIndexNode::Free(root);
    voc->Release();
    return texts;
}

} // namespace

std::vector<std::string> ArticlesOfFile(VocTestLanguage* language, CVELT_IStorage* storage,
                                        const char* name, int32_t* wordCount) {
    return IndexArticles(language, storage, name, wordCount, true);
}

// Only damaged blocks and segments are tolerated; a failure to open the file, read its info or
// build the index root still fails the test.
std::vector<std::string> ReadableArticlesOfFile(VocTestLanguage* language, CVELT_IStorage* storage,
                                                const char* name) {
    return IndexArticles(language, storage, name, nullptr, false);
}

void UserDictTest::SetUp() {
    // Taken before any object exists, as the baseline for TearDown. GoogleTest runs TearDown even
    // after a failed ASSERT here, with the objects not yet made still null.
    live_ = VeltLiveReferences();
    ASSERT_EQ(CreateFolderStorage(dir_.path().string().c_str(), &folder_, 0), VELT_OK);
    language_ = ManagerLanguage::Make(1033, folder_, folder_);
    ASSERT_NE(language_, nullptr);
    ASSERT_EQ(CreateVocManager(nullptr, &manager_, language_), VELT_OK);
}

void UserDictTest::TearDown() {
    // Releases in reverse order of creation. The count is compared last, so an object that a
    // derived fixture still holds shows up as a difference.
    ReleaseAndClear(&manager_);
    ReleaseAndClear(&language_);
    ReleaseAndClear(&folder_);
    EXPECT_EQ(VeltLiveReferences(), live_);
}

} // namespace velt::test
