// Fuzz target of the word-list reader: the bytes become a word-list file that is read as each
// list kind, queried, enumerated, changed and merge-saved, and the saved file must read back with
// the same entries. Any broken promise ends the run with a trap so that the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "base/component.h"
#include "morph/langobject.h"
#include "store/dmdic.h"
#include "store/container/exstorage.h"
#include "store/textstream.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"

namespace {

// The files of a run, in memory: name to content.
using Disk = std::map<std::string, std::vector<uint8_t>>;

// A file of the disk: reads and writes go straight to its content.
class DiskFile : public CVELT_IFile {
public:
    DiskFile(Disk* disk, std::string name) : disk_(disk), name_(std::move(name)) {}
    int32_t Read(void* buffer, int32_t count) override {
        const std::vector<uint8_t>& bytes = Bytes();
        if (count < 0) return -1;
        const size_t left = at_ < bytes.size() ? bytes.size() - at_ : 0;
        const size_t n = left < static_cast<size_t>(count) ? left : static_cast<size_t>(count);
        if (n) std::memcpy(buffer, bytes.data() + at_, n);
        at_ += n;
        return static_cast<int32_t>(n);
    }
    int32_t Write(const void* buffer, int32_t count) override {
        std::vector<uint8_t>& bytes = Bytes();
        if (count < 0) return -1;
        if (bytes.size() < at_ + count) bytes.resize(at_ + count);
        if (count) std::memcpy(bytes.data() + at_, buffer, static_cast<size_t>(count));
        at_ += static_cast<size_t>(count);
        return count;
    }
    uint32_t Seek(int32_t offset, int16_t origin) override {
        const int64_t base = origin == 0   ? 0
                             : origin == 1 ? static_cast<int64_t>(at_)
                                           : static_cast<int64_t>(Bytes().size());
        const int64_t target = base + offset;
        if (target < 0) return 0xFFFFFFFFu;
        at_ = static_cast<size_t>(target);
        return static_cast<uint32_t>(at_);
    }
    uint32_t GetSize() override { return static_cast<uint32_t>(Bytes().size()); }
    tagVELTErrorCode GetFileInfo(FileInfoRecord* record) override {
        if (record) *record = {};
        return VELT_OK;
    }

protected:
    ~DiskFile() = default;

private:
    std::vector<uint8_t>& Bytes() { return (*disk_)[name_]; }

    Disk* disk_;
    std::string name_;
    size_t at_ = 0;
};

// A folder storage over the disk, so that a list saves through its temporary file and replace
// as it does in a folder.
class DiskFolder : public CVELT_ExStorage {
public:
    explicit DiskFolder(Disk* disk) : CVELT_ExStorage(nullptr), disk_(disk) {}
    tagVELTErrorCode CreateFile(const char* name, CVELT_IFile** out, uint32_t,
                                const char16_t*) override {
        *out = nullptr;
        if (!name || !*name) return VELT_E_NOT_SUPPORTED;
        (*disk_)[name].clear();
        return Hand(name, out);
    }
    tagVELTErrorCode OpenFile(const char* name, CVELT_IFile** out, uint32_t,
                              const char16_t*) override {
        *out = nullptr;
        if (!name || !disk_->count(name)) return VELT_E_NOT_FOUND;
        return Hand(name, out);
    }
    tagVELTErrorCode GetFileInfo(const char* name, FileInfoRecord* record,
                                 const char16_t*) override {
        if (record) *record = {};
        return name && disk_->count(name) ? VELT_OK : VELT_E_NOT_FOUND;
    }
    tagVELTErrorCode DeleteFile(const char* name) override {
        if (name) disk_->erase(name);
        return VELT_OK;
    }

private:
    tagVELTErrorCode Hand(const char* name, CVELT_IFile** out) {
        DiskFile* file = nullptr;
        const tagVELTErrorCode r = NewComponent(&file, disk_, std::string(name));
        *out = file;
        return r;
    }

    Disk* disk_;
};

// What the word-list manager asks of a language object: the storage of the lists and a
// character class for lists without a LANGID of their own.
class DiskLanguage : public CVELT_IUnknown {
public:
    explicit DiskLanguage(CVELT_IStorage* folder) : folder_(folder) {}
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (!out) return VELT_E_NO_OUTPUT;
        *out = nullptr;
        if (id == VELT_CID_WORKING_STORAGE) {
            *out = AddRefed(folder_);
            return VELT_OK;
        }
        if (id == VELT_CID_CHAR) {
            CVELT_IChar* chars = nullptr;
            const tagVELTErrorCode made = CreateCharNeutral(nullptr, &chars, 0);
            *out = chars;
            return made;
        }
        return VELT_E_NO_INTERFACE;
    }

protected:
    ~DiskLanguage() = default;

private:
    CVELT_IStorage* folder_; // outlives the language
};

// A read-only file over the input bytes, for the stream's own refill logic with small chunks.
class BytesFile : public CVELT_IFile {
public:
    BytesFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int32_t Read(void* buffer, int32_t count) override {
        if (count < 0) return -1;
        const size_t left = size_ - at_;
        const size_t n = left < static_cast<size_t>(count) ? left : static_cast<size_t>(count);
        if (n) std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return static_cast<int32_t>(n);
    }
    int32_t Write(const void*, int32_t) override { return -1; }
    uint32_t Seek(int32_t offset, int16_t origin) override {
        const int64_t base = origin == 0   ? 0
                             : origin == 1 ? static_cast<int64_t>(at_)
                                           : static_cast<int64_t>(size_);
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(size_)) return 0xFFFFFFFFu;
        at_ = static_cast<size_t>(target);
        return static_cast<uint32_t>(at_);
    }
    uint32_t GetSize() override { return static_cast<uint32_t>(size_); }
    tagVELTErrorCode GetFileInfo(FileInfoRecord* record) override {
        if (record) *record = {};
        return VELT_OK;
    }

protected:
    ~BytesFile() = default;

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The stream alone with a small chunk, so that lines cross refills even in short inputs: every
// line must come out terminated and within the buffer, and the data must run out.
void ReadWithSmallChunks(const uint8_t* data, size_t size, uint64_t chunk) {
    for (const bool wholeLine : {false, true}) {
        BytesFile* file = nullptr;
        FUZZ_CHECK(NewComponent(&file, data, size) == VELT_OK);
        CTextStream stream;
        const tagVELTErrorCode opened = stream.OpenText(file, 1, 0, chunk);
        FUZZ_CHECK(opened == VELT_OK || opened == VELT_E_WRONG_KIND);
        if (opened == VELT_OK) {
            FUZZ_CHECK(stream.Capacity() <= CTextStream::kMaxCapacity);
            char16_t line[40];
            size_t lines = 0;
            bool refused = false;
            for (;;) {
                std::memset(line, 0x55, sizeof line);
                const tagVELTErrorCode r = stream.ReadLine(line, 33, wholeLine);
                if (r == VELT_E_END_OF_DATA) break;
                // A whole line the stream's buffer cannot hold is refused, never cut.
                refused = wholeLine && r == VELT_E_TOO_LONG;
                if (refused) break;
                FUZZ_CHECK(r == VELT_OK);
                // Terminated within the 33 units given, the units after them untouched.
                if (stream.IsUtf16()) {
                    size_t n = 0;
                    while (n < 33 && line[n] != 0)
                        ++n;
                    FUZZ_CHECK(n < 33);
                    FUZZ_CHECK(line[33] == 0x5555);
                } else {
                    const char* narrow = reinterpret_cast<const char*>(line);
                    FUZZ_CHECK(std::memchr(narrow, 0, 33) != nullptr);
                    FUZZ_CHECK(static_cast<uint8_t>(narrow[33]) == 0x55);
                }
                // Every line consumes data, so there are never more lines than bytes.
                FUZZ_CHECK(++lines <= size);
            }
            FUZZ_CHECK(refused || stream.AtEnd());
        }
        (void)stream.Close(); // a reading stream has nothing to flush
        file->Release();
    }
}

// What a reader sees of a list: its 8-bit lines and how many entries exist only in UTF-16.
struct Seen {
    std::multiset<std::string> lines;
    size_t wide = 0;
    bool operator==(const Seen& other) const { return lines == other.lines && wide == other.wide; }
};

// For the report of a failed comparison.
void Dump(const char* what, const Seen& seen) {
    std::fprintf(stderr, "%s: %zu UTF-16 entries, lines:", what, seen.wide);
    for (const std::string& line : seen.lines) {
        std::fprintf(stderr, " \"");
        for (unsigned char c : line)
            std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
        std::fprintf(stderr, "\"");
    }
    std::fprintf(stderr, "\n");
}

void ExpectSame(const Seen& expected, const Seen& actual, int32_t kind) {
    if (expected == actual) return;
    std::fprintf(stderr, "kind %d\n", kind);
    Dump("expected", expected);
    Dump("actual", actual);
    FUZZ_CHECK(expected == actual);
}

Seen Enumerated(CVELT_IVoc* list) {
    Seen seen;
    CVELT_IEnumVoc* e = nullptr;
    FUZZ_CHECK(list->Enumerate(0, &e, 6) == VELT_OK && e);
    std::vector<char> buffer(16);
    for (;;) {
        int32_t pair[2] = {};
        tagWordResult item = {6, 1, 0, buffer.size(), 0, buffer.data(), pair};
        uint64_t size = 56;
        const tagVELTErrorCode r = e->Next(&item, &size);
        if (r == VELT_E_END_OF_DATA) break;
        if (r == VELT_E_BUFFER_TOO_SMALL && item.kind == 9) {
            // Only UTF-16 text: the 8-bit enumeration steps over it.
            ++seen.wide;
            FUZZ_CHECK(e->Skip(1) == VELT_OK);
            continue;
        }
        if (r == VELT_E_BUFFER_TOO_SMALL) {
            // The needed size, then the same entry again.
            FUZZ_CHECK(item.size > buffer.size());
            buffer.resize(item.size);
            continue;
        }
        FUZZ_CHECK(r == VELT_OK);
        FUZZ_CHECK(item.size >= 1 && item.size <= buffer.size());
        FUZZ_CHECK(buffer[item.size - 1] == 0);
        FUZZ_CHECK(std::strlen(buffer.data()) + 1 == item.size);
        seen.lines.insert(buffer.data());
    }
    FUZZ_CHECK(e->IsAtEnd());
    e->Release();
    tagVocStatInfo info = {};
    FUZZ_CHECK(list->GetInfo(&info) == VELT_OK);
    FUZZ_CHECK(static_cast<size_t>(info.wordCount) == seen.lines.size() + seen.wide);
    return seen;
}

// The word of an entry's line: up to the kind's separator.
std::string WordOf(const std::string& line, char separator) {
    const size_t end = separator ? line.find(separator) : std::string::npos;
    return end == std::string::npos ? line : line.substr(0, end);
}

// Each listed line's word finds at least that line; the other flags and result kinds only have
// to answer.
void QueryWords(CVELT_IVoc* list, const Seen& seen, char separator, size_t inputSize) {
    // Room for every line of the input with its terminator, and the closing empty line.
    const size_t room = 2 * inputSize + 64;
    int asked = 0;
    for (const std::string& line : seen.lines) {
        if (++asked > 2) break;
        const std::string word = WordOf(line, separator);
        tagWordRequest request = {6, 0, 1, word.c_str()};
        std::vector<char> buffer(room);
        int32_t pairs[16] = {};
        tagWordResult result = {8, 8, 0, buffer.size(), 0, buffer.data(), pairs};
        const tagVELTErrorCode r = list->Query(&request, 0, &result);
        FUZZ_CHECK(r == VELT_OK || r == VELT_E_BUFFER_TOO_SMALL);
        FUZZ_CHECK(result.count >= 1);
        if (r == VELT_OK) {
            bool found = false;
            for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1)
                found = found || line == p;
            FUZZ_CHECK(found);
        }
        // One of the other flags per word, a different one for each word and input.
        static const int32_t kFlags[] = {1, 0x10, 0x20, 0x1000, 0x8000, 0x20000000, 0x40000000};
        const int32_t flags = kFlags[(asked + inputSize) % (sizeof kFlags / sizeof kFlags[0])];
        tagWordResult other = {8, 8, 0, buffer.size(), 0, buffer.data(), pairs};
        const tagVELTErrorCode f = list->Query(&request, flags, &other);
        FUZZ_CHECK(f == VELT_OK || f == VELT_E_BUFFER_TOO_SMALL);
        FUZZ_CHECK(other.count <= result.count || (flags & 0xB000));
        tagAnalysisItem items[4];
        tagWordResult readings = {VELT_RESULT_READINGS, 4, 0, 0, 0, items, nullptr};
        const tagVELTErrorCode a = list->Query(&request, 0, &readings);
        FUZZ_CHECK(a == VELT_OK || a == VELT_E_BUFFER_TOO_SMALL);
        // The same word in UTF-16 (a byte per unit: only the question of answering matters).
        std::u16string wide(word.begin(), word.end());
        for (char16_t& unit : wide)
            unit = static_cast<uint8_t>(unit);
        tagWordRequest wideRequest = {9, 0, 1, wide.c_str()};
        std::vector<char16_t> wideBuffer(room);
        tagWordResult wideResult = {10, 8, 0, wideBuffer.size(), 0, wideBuffer.data(), pairs};
        const tagVELTErrorCode w = list->Query(&wideRequest, 0, &wideResult);
        FUZZ_CHECK(w != VELT_E_OUT_OF_MEMORY);
        // From the word on, with a window: at most the window's entries come out.
        CVELT_IEnumVoc* e = nullptr;
        FUZZ_CHECK(list->EnumerateFrom(&request, 0, &e, 6, 4) == VELT_OK && e);
        int delivered = 0;
        for (int step = 0; step < 16; ++step) {
            int32_t pair[2] = {};
            tagWordResult item = {6, 1, 0, buffer.size(), 0, buffer.data(), pair};
            uint64_t size = 56;
            const tagVELTErrorCode r2 = e->Next(&item, &size);
            if (r2 == VELT_E_END_OF_DATA) break;
            if (r2 == VELT_OK)
                ++delivered;
            else if (e->Skip(1) != VELT_OK)
                break;
        }
        FUZZ_CHECK(delivered <= 4);
        e->Release();
    }
}

// A list whose save steps work on the disk in memory.
class DiskList : public CDM_Dic {
public:
    DiskList(CVELT_IUnknown* outer, Disk* disk, CVELT_IStorage* folder)
        : CDM_Dic(outer), disk_(disk), folder_(folder) {}

protected:
    tagVELTErrorCode OpenWorkingFile(const char* path, CVELT_IFile** out) override {
        return folder_->CreateFile(path, out, 0, nullptr);
    }
    tagVELTErrorCode ReplaceListFile(const char* source, const char* target) override {
        auto found = disk_->find(source);
        if (found == disk_->end()) return VELT_E_READ_WRITE;
        (*disk_)[target] = std::move(found->second);
        disk_->erase(source);
        return VELT_OK;
    }

private:
    Disk* disk_;
    CVELT_IStorage* folder_;
};

// Reads the list file as the kind, changes it, merge-saves it and reads it back.
void ReadAsKind(CVELT_IVocManager* manager, Disk* disk, CVELT_IStorage* folder, const uint8_t* data,
                size_t size, int32_t kind) {
    static const char kPath[] = "list.txt";
    disk->clear();
    (*disk)[kPath].assign(data, data + size);
    const tagVocSpec vocSpec = {kind, 4, kPath, nullptr};
    // Made the way the manager makes it, aggregated into the manager.
    DiskList* list = nullptr;
    FUZZ_CHECK(NewComponent(&list, manager, disk, folder) == VELT_OK);
    const tagVELTErrorCode opened = list->Init(manager, &vocSpec, 0, 0);
    // Only a file that is no text is refused, and a list of whole lines (kinds 10 and 11) with a
    // line longer than the stream can hold, which is never cut.
    const bool tooLong = (kind == VELT_VOC_KIND_LIST_SPACE || kind == VELT_VOC_KIND_LIST_TAB) &&
                         opened == VELT_E_TOO_LONG;
    if (opened != VELT_OK && opened != VELT_E_WRONG_KIND && !tooLong)
        std::fprintf(stderr, "kind %d: the list does not open: %d\n", kind, opened);
    if (opened != VELT_OK) {
        ReleaseAndClear(&list);
        FUZZ_CHECK(opened == VELT_E_WRONG_KIND || tooLong);
        return;
    }
    const char separator = kind == 10 ? ' ' : kind == 11 ? '\t' : 0;
    const Seen before = Enumerated(list);
    QueryWords(list, before, separator, size);

    // One word added, one removed, then the merge into the file as it stands.
    std::string added = "fuzzadded";
    if (separator) added += std::string(1, separator) + "note";
    tagWordRequest add = {6, 3, 1, added.c_str()};
    const tagVELTErrorCode addedResult = list->AddWords(&add, 0);
    // A UTF-16 list refuses a line its code page cannot turn into UTF-16.
    FUZZ_CHECK(addedResult == VELT_OK || addedResult == VELT_E_BAD_CHARACTERS);
    const char16_t wideWord[] = u"fuzz\u0434\u043e\u043c";
    tagWordRequest addWide = {9, 0, 1, wideWord};
    const tagVELTErrorCode wideResult = list->AddWords(&addWide, 0);
    FUZZ_CHECK(wideResult == VELT_OK || wideResult == VELT_E_BAD_CHARACTERS);
    if (!before.lines.empty()) {
        const std::string& victim = *before.lines.begin();
        tagWordRequest remove = {6, 0, 1, victim.c_str()};
        FUZZ_CHECK(list->RemoveWords(&remove) == VELT_OK);
    }
    const Seen changed = Enumerated(list);
    const tagVELTErrorCode saved = list->Save(nullptr);
    if (saved != VELT_OK) std::fprintf(stderr, "kind %d: the save answers %d\n", kind, saved);
    FUZZ_CHECK(saved == VELT_OK);
    FUZZ_CHECK(!list->IsModified());
    const Seen after = Enumerated(list);
    ExpectSame(changed, after, kind);
    // Nothing but the list is left in the folder.
    FUZZ_CHECK(disk->size() == 1 && disk->count(kPath) == 1);

    CVELT_IVoc* again = nullptr;
    FUZZ_CHECK(manager->OpenVoc(&vocSpec, &again, 0) == VELT_OK && again);
    const Seen reread = Enumerated(again);
    ExpectSame(after, reread, kind);
    tagVocStatInfo mine = {};
    tagVocStatInfo theirs = {};
    FUZZ_CHECK(list->GetInfo(&mine) == VELT_OK);
    FUZZ_CHECK(again->GetInfo(&theirs) == VELT_OK);
    FUZZ_CHECK(mine.langId == theirs.langId);
    again->Release();
    list->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("wordlist_fuzz", data, size);
    const int32_t live = VeltLiveReferences();
    ReadWithSmallChunks(data, size, size ? 1 + data[0] % 40 : 1);
    Disk disk;
    DiskFolder* folder = nullptr;
    FUZZ_CHECK(NewComponent(&folder, &disk) == VELT_OK);
    DiskLanguage* language = nullptr;
    FUZZ_CHECK(NewComponent(&language, folder) == VELT_OK);
    CVELT_IVocManager* manager = nullptr;
    FUZZ_CHECK(CreateDicManager(nullptr, &manager, language) == VELT_OK && manager);
    for (const int32_t kind : {9, 10, 11, 14})
        ReadAsKind(manager, &disk, folder, data, size, kind);
    manager->Release();
    language->Release();
    folder->Release();
    // Every object made for the input is gone again.
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
