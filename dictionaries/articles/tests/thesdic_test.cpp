// The thesaurus dictionary objects over files written by the thesaurus fixture writer: the
// sub-dictionaries and their sections with absolute offsets, the optional sections, the missing
// ones, the request kinds, the interface tables and the reference counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/thesdic.h"
#include "testsupport/rus_fixture.h"
#include "store/vocabulary.h"
#include "store/writers/scratch.h"
#include "store/writers/theslex.h"

namespace {

using namespace velt::test;

// A thesaurus file with two sub-dictionaries. The second is a copy under another name, so each
// section's bytes stand in the file twice. The leading letters of a section make it easy to find
// in the image.
ThesLexBuilder Thesaurus() {
    ThesLexBuilder builder;
    builder.morphology.SetGroups(RusTestGroups());
    ThesSubDictionary synonyms;
    synonyms.words = {LexArticle(RusText("лес"), {1, 0, 0})};
    synonyms.refs = Bytes{'R', 'E', 'F', 'S', 1, 2, 3};
    synonyms.docs = Bytes{'D', 'O', 'C', 'S', 4, 5};
    synonyms.titles = Bytes{'T', 'I', 'T', 9, 9, 9};
    builder.dictionaries.push_back(synonyms);
    ThesSubDictionary antonyms = synonyms;
    antonyms.name = "ANTDIC";
    builder.dictionaries.push_back(antonyms);
    return builder;
}

class ThesDic : public ::testing::Test {
protected:
    // Opens the file with the request kinds; the object stays for the test.
    tagVELTErrorCode Open(const ThesLexBuilder& builder, std::vector<int32_t> kinds) {
        // The same builder gives the image in memory and the file on disk, and the offset checks
        // rely on the two being equal. The checks are EXPECT because a fatal assertion cannot be
        // used in a function that returns a value.
        path_ = scratch_.file("thes.lex");
        EXPECT_EQ(builder.Build(&image_), VELT_OK);
        EXPECT_EQ(builder.Save(path_), VELT_OK);
        EXPECT_EQ(CreateObjectThes(nullptr, &object_, 1049), VELT_OK);
        std::vector<ComponentRequest> list;
        for (const int32_t kind : kinds)
            list.push_back({kind, VELT_STORAGE_DICTIONARY, nullptr});
        // The list has no length of its own: the walk in OpenFile stops at this entry.
        list.push_back({VELT_REQ_END, 0, nullptr});
        return object_->OpenFile(path_.c_str(), list.data());
    }
    void TearDown() override {
        // A test that opened nothing leaves the pointer null. Close comes first because it needs
        // the object, which the Release may destroy.
        if (object_) {
            (void)object_->Close();
            object_->Release();
        }
    }
    // Asks the object for a sub-dictionary. The caller owns the reference and must release it. A
    // sub-dictionary that is not held is still answered with VELT_OK, and the result is then null.
    CVELT_IThesDic* Sub(VELT_IID id) {
        void* out = nullptr;
        EXPECT_EQ(object_->QueryInterface(id, &out), VELT_OK);
        // The void pointer carries a CVELT_IUnknown, so it is cast back to that type first and
        // only then down to the derived one.
        return static_cast<CVELT_IThesDic*>(static_cast<CVELT_IUnknown*>(out));
    }
    // Where bytes stand in the file.
    size_t Find(const Bytes& bytes) const {
        // Gives the first place when the bytes occur more than once, and the size of the image
        // when they do not occur.
        return static_cast<size_t>(
            std::search(image_.begin(), image_.end(), bytes.begin(), bytes.end()) - image_.begin());
    }
    ScratchDir scratch_;
    std::string path_;
    Bytes image_;
    CVELT_ObjectThes* object_ = nullptr;
};

TEST_F(ThesDic, SubDictionariesHandOutTheirSectionsWithAbsoluteOffsets) {
    ASSERT_EQ(Open(Thesaurus(), {VELT_REQ_SYNONYMS, VELT_REQ_ANTONYMS}), VELT_OK);
    CVELT_IThesDic* synonyms = Sub(VELT_CID_SYNONYMS);
    ASSERT_NE(synonyms, nullptr);
    const struct {
        VELT_IID id;
        Bytes bytes;
    } sections[] = {{VELT_CID_REFS, {'R', 'E', 'F', 'S', 1, 2, 3}},
                    {VELT_CID_DOCS, {'D', 'O', 'C', 'S', 4, 5}},
                    {VELT_CID_TITLES, {'T', 'I', 'T', 9, 9, 9}}};
    for (const auto& section : sections) {
        SCOPED_TRACE(section.id);
        FileInfoRecord record = {};
        ASSERT_EQ(synonyms->GetSectionInfo(section.id, &record), VELT_OK);
        EXPECT_EQ(record.size, section.bytes.size());
        // The offset is compared with a place in the whole image, so one still relative to the
        // nested storage would fail.
        EXPECT_EQ(record.offset, Find(section.bytes));
        void* out = nullptr;
        ASSERT_EQ(synonyms->QueryInterface(section.id, &out), VELT_OK);
        CVELT_IFile* file = static_cast<CVELT_IFile*>(static_cast<CVELT_IUnknown*>(out));
        ASSERT_NE(file, nullptr);
        Bytes read(section.bytes.size());
        // A section file shares its position with the container: its readers seek first.
        EXPECT_EQ(file->Seek(0, 0), 0u);
        EXPECT_EQ(file->Read(read.data(), static_cast<int32_t>(read.size())),
                  static_cast<int32_t>(read.size()));
        EXPECT_EQ(read, section.bytes);
        // The query added a reference for the caller, which goes back here while the
        // sub-dictionary keeps its own.
        file->Release();
    }
    // Without IMAGE and XMLDESCR their records are zero.
    for (const VELT_IID id : {VELT_CID_IMAGE, VELT_CID_XMLDESCR}) {
        FileInfoRecord record;
        // Filled with 99 so that zeros afterwards prove the record was written and not left alone.
        record.size = record.offset = 99;
        ASSERT_EQ(synonyms->GetSectionInfo(id, &record), VELT_OK);
        EXPECT_EQ(record.size, 0u);
        EXPECT_EQ(record.offset, 0u);
    }
    EXPECT_EQ(synonyms->GetSectionInfo(VELT_CID_REFS, nullptr), VELT_E_BAD_ARGUMENT);

    // The word index, through the sub-dictionary and through the object.
    void* out = nullptr;
    ASSERT_EQ(object_->QueryInterface(VELT_CID_MAIN_VOC, &out), VELT_OK);
    CVELT_IVoc* voc = static_cast<CVELT_IVoc*>(static_cast<CVELT_IUnknown*>(out));
    ASSERT_NE(voc, nullptr);
    // An inflected form is asked for, while the entry was added under "лес" with its classes: the
    // index has to work with the paradigms of the file.
    const std::string word = RusText("леса");
    _VELT_Article found[4];
    const tagWordRequest request = {VELT_REQUEST_WORD, 0, 1, word.c_str()};
    tagWordResult result = {};
    result.kind = VELT_RESULT_ARTICLES;
    // Both sizes match the four records of the array.
    result.slots = result.bufferSize = 4;
    result.buffer = found;
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_OK);
    EXPECT_GE(result.count, 1u);
    voc->Release();

    // The interface tables.
    CVELT_IThesDic* antonyms = Sub(VELT_CID_ANTONYMS);
    ASSERT_NE(antonyms, nullptr);
    EXPECT_NE(antonyms, synonyms);
    out = nullptr;
    // The marker asks the sub-dictionary for its own answer. Without it the query would go to the
    // object around it.
    SetQueryMarker(&out);
    ASSERT_EQ(antonyms->QueryInterface(VELT_CID_ANTONYMS, &out), VELT_OK);
    EXPECT_EQ(out, antonyms);
    static_cast<CVELT_IUnknown*>(out)->Release();
    // The variable is both input and output, and the last query overwrote the marker, so it has to
    // be set again before each such call.
    SetQueryMarker(&out);
    EXPECT_EQ(antonyms->QueryInterface(999, &out), VELT_E_BAD_ARGUMENT);
    // A refused id also clears the output, so the marker does not stay behind as if it were a
    // pointer.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Sub(VELT_CID_RELATED), nullptr); // none held: 0 and none
    ASSERT_EQ(object_->QueryInterface(VELT_CID_THES_OBJECT, &out), VELT_OK);
    EXPECT_EQ(out, static_cast<CVELT_IObject*>(object_));
    // Gives back the reference the query added, not the one the fixture holds.
    object_->Release();
    ASSERT_EQ(object_->QueryInterface(VELT_CID_CHAR, &out), VELT_OK); // the inner object's
    ASSERT_NE(out, nullptr);
    static_cast<CVELT_IUnknown*>(out)->Release();
    antonyms->Release();
    synonyms->Release();
}

// A sub-dictionary has no separate life from the object: references taken on it show up in the
// object's count. Its parts, by contrast, go at the first Release, whoever makes it.
TEST_F(ThesDic, TheOuterCountMovesWithTheSubDictionarysAndReleaseDropsItsParts) {
    ASSERT_EQ(Open(Thesaurus(), {VELT_REQ_SYNONYMS}), VELT_OK);
    const int32_t before = object_->RefCount();
    CVELT_IThesDic* synonyms = Sub(VELT_CID_SYNONYMS);
    ASSERT_NE(synonyms, nullptr);
    // One reference for the pointer Sub handed out; the marked query below adds a second.
    EXPECT_EQ(object_->RefCount(), before + 1);
    void* out = nullptr;
    SetQueryMarker(&out);
    ASSERT_EQ(synonyms->QueryInterface(VELT_CID_SYNONYMS, &out), VELT_OK);
    EXPECT_EQ(object_->RefCount(), before + 2);
    synonyms->Release();
    EXPECT_EQ(object_->RefCount(), before + 1);
    // The parts went with that Release, though references remain.
    for (const VELT_IID id : {VELT_CID_MAIN_VOC, VELT_CID_REFS, VELT_CID_DOCS, VELT_CID_TITLES}) {
        SetQueryMarker(&out);
        // Without parts the ids are still known ones, so the answer is VELT_OK with a null pointer
        // and not an error.
        EXPECT_EQ(synonyms->QueryInterface(id, &out), VELT_OK) << id;
        EXPECT_EQ(out, nullptr) << id;
    }
    synonyms->Release();
    EXPECT_EQ(object_->RefCount(), before);
}

TEST_F(ThesDic, OptionalSectionsAreRecordedWhenPresent) {
    ThesLexBuilder builder = Thesaurus();
    // Only the first sub-dictionary gets these sections, so their bytes occur once and Find cannot
    // hit the copy.
    builder.dictionaries[0].image = Bytes{'I', 'M', 'G', 7, 7, 7, 7};
    builder.dictionaries[0].xmlDescription = Bytes{'<', 'x', '/', '>'};
    ASSERT_EQ(Open(builder, {VELT_REQ_SYNONYMS}), VELT_OK);
    CVELT_IThesDic* synonyms = Sub(VELT_CID_SYNONYMS);
    ASSERT_NE(synonyms, nullptr);
    FileInfoRecord image = {}, xml = {};
    EXPECT_EQ(synonyms->GetSectionInfo(VELT_CID_IMAGE, &image), VELT_OK);
    EXPECT_EQ(synonyms->GetSectionInfo(VELT_CID_XMLDESCR, &xml), VELT_OK);
    EXPECT_EQ(image.size, 7u);
    EXPECT_EQ(image.offset, Find({'I', 'M', 'G', 7, 7, 7, 7}));
    EXPECT_EQ(xml.size, 4u);
    EXPECT_EQ(xml.offset, Find({'<', 'x', '/', '>'}));
    synonyms->Release();
}

TEST_F(ThesDic, AMissingSectionGivesTheStoragesCode) {
    const char* cases[] = {"SYNDIC", "REFS", "DOCS", "TITLES", "VOCW"};
    for (const char* missing : cases) {
        SCOPED_TRACE(missing);
        ThesLexBuilder builder = Thesaurus();
        ThesSubDictionary& synonyms = builder.dictionaries[0];
        // Renaming takes the storage away under the name that is looked up; the other cases leave
        // the storage and drop one of its sections.
        if (std::string(missing) == "SYNDIC") synonyms.name = "OTHERDIC";
        if (std::string(missing) == "REFS") synonyms.refs.reset();
        if (std::string(missing) == "DOCS") synonyms.docs.reset();
        if (std::string(missing) == "TITLES") synonyms.titles.reset();
        if (std::string(missing) == "VOCW") synonyms.withWordIndex = false;
        // Each round needs a new object. The previous one is closed and released here, and the
        // pointer is cleared so that it is not released twice. The last round's object is left to
        // the fixture.
        TearDown();
        object_ = nullptr;
        const tagVELTErrorCode result = Open(builder, {VELT_REQ_SYNONYMS});
        EXPECT_NE(result, VELT_OK);
        // VELT_E_BAD_ARGUMENT is what the objects return themselves for a bad kind, so another
        // code shows that the error came up from the storage.
        EXPECT_NE(result, VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(Sub(VELT_CID_SYNONYMS), nullptr); // not kept
    }
}

TEST_F(ThesDic, AnUnknownRequestKindStopsWith50AndKeepsWhatOpenedBefore) {
    // 19 is one past the last known kind. The synonyms before it stay held, and the antonyms after
    // it are not reached.
    EXPECT_EQ(Open(Thesaurus(), {VELT_REQ_SYNONYMS, 19, VELT_REQ_ANTONYMS}), VELT_E_BAD_ARGUMENT);
    CVELT_IThesDic* synonyms = Sub(VELT_CID_SYNONYMS);
    EXPECT_NE(synonyms, nullptr);
    EXPECT_EQ(Sub(VELT_CID_ANTONYMS), nullptr);
    if (synonyms) synonyms->Release();
}

TEST(ThesLanguageObjects, LanguageObjectsByPrimaryLanguage) {
    CVELT_Object* object = nullptr;
    ASSERT_EQ(CreateLanguageObject(nullptr, &object, 1049), VELT_OK);
    ASSERT_NE(object, nullptr);
    object->Release();
    // 1049 is Russian and 1029 is Czech, which has no language object here. The pointer still held
    // the released object, so the null below shows that failure clears it.
    EXPECT_EQ(CreateLanguageObject(nullptr, &object, 1029), VELT_E_NO_INTERFACE);
    EXPECT_EQ(object, nullptr);
    CVELT_ObjectThes* thes = nullptr;
    EXPECT_EQ(CreateObjectThes(nullptr, nullptr, 1049), VELT_E_BAD_ARGUMENT);
    ASSERT_EQ(CreateObjectThes(nullptr, &thes, 1049), VELT_OK);
    void* out = nullptr;
    // Before a file is opened a sub-dictionary id is known but has nothing behind it: VELT_OK and
    // null.
    EXPECT_EQ(thes->QueryInterface(VELT_CID_SYNONYMS, &out), VELT_OK);
    EXPECT_EQ(out, nullptr);
    // Released without Close, so the destructor has to give back the inner object.
    thes->Release();
}

} // namespace
