// The host teach object (kind 103 of vocabkit): what host libraries use to let the user teach a
// word to, or take one from, their user dictionaries. Around every add or delete dialog it opens
// the host's dictionary list in the teach engine (the current dictionary first), runs the dialog
// with fixed dialog flags, closes the dictionaries again and writes back which one the user
// chose; it keeps the article taught or deleted so that the host can ask for its variants.
#pragma once

#include <cstdint>

#include "engines/teach/api/iteach.h"
#include "engines/teach/teachengine.h"

// Dialog flags of the two dialogs, and the host bits that add to them.
inline constexpr uint32_t kHostAddDialogFlags = 0x2120000u;
inline constexpr uint32_t kHostDelDialogFlags = 0x2020000u;
inline constexpr uint32_t kHostKeepDictionary = 0x10000000u; // host bit 0
inline constexpr uint32_t kHostHideShowButton = 0x20000000u; // host bit 1

class CSYS_Teach : public CSYS_ITeach {
public:
    CSYS_Teach(CVELT_IUnknown* outer, CVELT_ITeach* engine, uint16_t language);

    // Id 103 the object itself; any other id is asked of the engine.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode Init() override;
    tagVELTErrorCode Term() override;
    tagVELTErrorCode Open(const char* mainPath) override;
    tagVELTErrorCode Close() override;
    // 50 without a word, 53 for a word of 65,536 bytes or more, before anything is opened; a
    // list of none is an empty list.
    tagVELTErrorCode AddDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) override;
    tagVELTErrorCode DelDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) override;
    tagVELTErrorCode GetAddResult(_VELT_Article* articles, uint64_t* count) override;
    tagVELTErrorCode GetDelResult(_VELT_Article* articles, uint64_t* count) override;

protected:
    ~CSYS_Teach();

private:
    tagVELTErrorCode RunDialog(bool adding, tagTeachDicList* list, const char* word, void* owner,
                               uint32_t flags);
    void OpenListed(const tagTeachDicList& list);
    void CloseListed(tagTeachDicList* list);
    tagVELTErrorCode Expand(_VELT_Article* stored, _VELT_Article* articles, uint64_t* count);

    CVELT_ITeach* engine_;
    CVELT_IMorf* morf_ = nullptr;
    tagTeachWordRequest request_ = {};
    tagTeachWordInfo info_ = {};
    uint8_t workArea_[96] = {};
    uint16_t language_;
    uint32_t mainId_ = 0;
    uint32_t userIds_[kTeachUserSlots] = {};
    uint32_t chosen_ = 0;
    uint64_t parameters_[6] = {};
    uint16_t listIndex_[kTeachUserSlots + 1] = {};
    _VELT_Article addResult_ = {};
    _VELT_Article delResult_ = {};
    _VELT_Article buffer_ = {};
};

// Wraps an engine into a host teach object (one reference on the engine is taken): 50 without
// an engine, 6 out of memory; *out none unless 0.
tagVELTErrorCode WrapTeachEngine(CVELT_IUnknown* outer, CSYS_ITeach** out, CVELT_ITeach* engine,
                                 uint16_t language, uint16_t ignored);

// The host's code of an engine answer: 15 (cancelled) is 72, the others stay.
tagVELTErrorCode MapHostTeachCode(uint16_t code);
