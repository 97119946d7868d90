// A stand-in for vocabkit: DLL_CreateInstance makes for kind 103 an object with the host teach
// interface that logs each call into the test's record and answers as the test scripts it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engines/speller/teach/iteach.h"
#include "engines/speller/teach/tests/fakes/fake_teach_log.h"

namespace {

FakeTeachLog* Log() {
    const char* text = std::getenv("VELT_FAKE_TEACH_LOG");
    return text ? reinterpret_cast<FakeTeachLog*>(std::strtoull(text, nullptr, 16)) : nullptr;
}

class FakeTeach : public CSYS_ITeach {
public:
    explicit FakeTeach(FakeTeachLog* log) : log_(log) {}

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (id == VELT_IID_SELF) return CSYS_ITeach::QueryInterface(id, out);
        *out = nullptr;
        log_->queryId = id;
        return log_->queryAnswer;
    }
    tagVELTErrorCode Init() override { return Call(4); }
    tagVELTErrorCode Term() override { return Call(5); }
    tagVELTErrorCode Open(const char* path) override {
        log_->openWithoutPath = path == nullptr;
        if (path) std::snprintf(log_->openPath, sizeof log_->openPath, "%s", path);
        return Call(6);
    }
    tagVELTErrorCode Close() override { return Call(7); }
    tagVELTErrorCode AddDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) override {
        return Dialog(8, list, word, owner, flags);
    }
    tagVELTErrorCode DelDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) override {
        return Dialog(9, list, word, owner, flags);
    }
    tagVELTErrorCode GetAddResult(_VELT_Article* articles, uint64_t* count) override {
        return Result(10, articles, count);
    }
    tagVELTErrorCode GetDelResult(_VELT_Article* articles, uint64_t* count) override {
        return Result(11, articles, count);
    }

protected:
    ~FakeTeach() { ++log_->destroyed; }

private:
    tagVELTErrorCode Call(int slot) {
        ++log_->calls[slot];
        return log_->answer;
    }
    tagVELTErrorCode Dialog(int slot, tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) {
        log_->list = list;
        log_->word = word;
        log_->owner = owner;
        log_->dialogFlags = flags;
        return Call(slot);
    }
    tagVELTErrorCode Result(int slot, _VELT_Article* articles, uint64_t* count) {
        log_->articles = articles;
        log_->count = count;
        return Call(slot);
    }

    FakeTeachLog* log_;
};

} // namespace

extern "C" tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, VELT_IID kind, void** out,
                                               uint16_t language, uint16_t uiLanguage,
                                               uint32_t flags) {
    *out = nullptr;
    FakeTeachLog* log = Log();
    if (!log) return VELT_E_NOT_AVAILABLE;
    log->kind = kind;
    log->language = language;
    log->uiLanguage = uiLanguage;
    log->flags = flags;
    if (kind != VELT_IID_SYS_TEACH || outer) return VELT_E_NO_INTERFACE;
    if (log->refuse != VELT_OK) return log->refuse;
    *out = static_cast<CSYS_ITeach*>(new VeltObject<FakeTeach>(log));
    return VELT_OK;
}
