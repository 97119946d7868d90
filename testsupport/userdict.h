// A language object for the dictionary managers and the user dictionaries they hand out: the
// dictionary storage (3) and the working storage (4) are storages the test gives (a folder for
// files that are saved, memory for files that are only read), 16 and 17 make the vocabulary
// factory over this object, and every other id is answered by a vocabulary test language whose
// stand-in morphology and inflection are replaced by real ones (and which has no trigram model):
//   class 1 words are their own single form (group flag "no endings");
//   class 2 words have the word itself and a second form with "s", so an article {2, 0, 1} is
//   no base variant and does not count as a word.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/component.h"
#include "store/container/file.h"
#include "store/vocfile.h"
#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"
#include "store/writers/vocwriter.h"

class CVELT_IEnumVoc;
class CVELT_IStorage;
class CVELT_IVoc;

namespace velt::test {

class ManagerLanguage : public CVELT_IUnknown {
public:
    ManagerLanguage(VocTestLanguage* inner, CVELT_IStorage* dictionary, CVELT_IStorage* working);

    // A vocabulary test language of the LANGID with the real morphology above, over the two
    // storages; none when a part cannot be made.
    static ManagerLanguage* Make(uint16_t langId, CVELT_IStorage* dictionary,
                                 CVELT_IStorage* working);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    bool Asked(VELT_IID id) const;

    VocTestLanguage* Inner() const { return inner_; }

    std::vector<VELT_IID> asked;

protected:
    ~ManagerLanguage();

private:
    VocTestLanguage* inner_;
    CVELT_IStorage* dictionary_;
    CVELT_IStorage* working_;
};

// A file that passes everything to another one but refuses writes once `writable` bytes have
// been written (-1: no limit); a test lifts the fault by setting it back to -1.
class FailingFile : public CVELT_IFile {
public:
    FailingFile(CVELT_IFile* inner, int64_t writableBytes)
        : writable(writableBytes), inner_(inner) {}
    int32_t Read(void* buffer, int32_t count) override { return inner_->Read(buffer, count); }
    int32_t Write(const void* buffer, int32_t count) override;
    uint32_t Seek(int32_t offset, int16_t origin) override { return inner_->Seek(offset, origin); }
    uint32_t GetSize() override { return inner_->GetSize(); }
    tagVELTErrorCode GetFileInfo(FileInfoRecord* record) override {
        return inner_->GetFileInfo(record);
    }

    int64_t writable;

protected:
    ~FailingFile() { ReleaseAndClear(&inner_); }

private:
    CVELT_IFile* inner_;
};

// A user-dictionary writer (CVELT_VocFile or a class derived from it) with faults on the file
// steps of its save: its temporary file refuses writes beyond `writableBytes` bytes (-1 no limit;
// `failing` is the file of the current attempt, whose limit a test may change), and the next
// `failReplaces` replaces fail with 59.
template <class Base> class FaultyVocFile : public Base {
public:
    using Base::Base;

    int64_t writableBytes = -1;
    int failReplaces = 0;
    FailingFile* failing = nullptr;
    std::string lastWorkingPath; // the temporary file of the last attempt

protected:
    tagVELTErrorCode OpenWorkingFile(const char* path, CVELT_IFile** out) override {
        lastWorkingPath = path;
        tagVELTErrorCode r = Base::OpenWorkingFile(path, out);
        if (r != VELT_OK) return r;
        r = NewComponent(&failing, *out, writableBytes);
        if (r != VELT_OK) {
            ReleaseAndClear(out);
            return r;
        }
        *out = failing;
        return VELT_OK;
    }
    tagVELTErrorCode ReplaceDictionaryFile(const char* source, const char* target,
                                           const char16_t* targetW) override {
        if (failReplaces > 0) {
            --failReplaces;
            return VELT_E_READ_WRITE;
        }
        return Base::ReplaceDictionaryFile(source, target, targetW);
    }
};

// The "MORF" section of the morphology above.
Bytes UserDictMorfSection(uint16_t langId = 1049);
// Replaces the language's stand-in morphology by the real one of UserDictMorfSection, and its
// stand-in inflection and trigram model through AttachUserDictInflection.
tagVELTErrorCode AttachUserDictMorphology(VocTestLanguage* language);
// A real inflection of the morphology's endings in place of the stand-in, and no trigram model
// (the word analysis casts both to their interfaces; a stand-in is no such object).
tagVELTErrorCode AttachUserDictInflection(VocTestLanguage* language);

Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

// Every article of a user-dictionary file as the vocabulary reader gives it, as "word/c1.c2.c3"
// texts in file order; the word count of the file's descriptor into wordCount. Fails the
// running test (and gives nothing) when the file does not open or a block cannot be read.
std::vector<std::string> ArticlesOfFile(VocTestLanguage* language, CVELT_IStorage* storage,
                                        const char* name, int32_t* wordCount = nullptr);
// The same, leaving out the blocks and segments that the index refuses as damaged.
std::vector<std::string> ReadableArticlesOfFile(VocTestLanguage* language, CVELT_IStorage* storage,
                                                const char* name);
// The next article of a vocabulary enumerator (one item of 56 bytes): its answer. A delivered
// item must be one, and the size the enumerator reports its own.
tagVELTErrorCode NextArticle(CVELT_IEnumVoc* enumerator, _VELT_Article* article);

// Every line a word list's enumerator gives (kind 6), failing the running test on an error.
std::multiset<std::string> WordListLines(CVELT_IVoc* list);

// The same text of one article.
std::string ArticleText(const _VELT_Article& article);

// A scratch folder as dictionary and working storage (3 and 4), a manager language of LANGID
// 1033 over it and a vocabulary manager; at the end every reference is given back. A derived
// fixture releases its own objects before calling TearDown here.
class UserDictTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    VocTestLanguage* Lang() const { return language_->Inner(); }
    std::filesystem::path Path(const char* name = "user.voc") const { return dir_.path() / name; }

    ScratchDir dir_;
    int32_t live_ = 0;
    CVELT_IStorage* folder_ = nullptr;
    ManagerLanguage* language_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
};

} // namespace velt::test
