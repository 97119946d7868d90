// The host teach interface: what a host library sees of the suite's teach engine (vocabkit's
// kind-103 object). vocabkit implements it; the host-side teach object forwards to it; a speller
// receives one from a creator it is given, so the engine itself stays portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/speller/api/vocdescriptor.h"
#include "morph/article.h"
#include "base/component.h"

inline constexpr VELT_IID VELT_IID_SYS_TEACH = 103;

// The host's user dictionaries for the add and delete dialogs; the host owns it and what it
// points to. current is written back by the dialog with the dictionary the user chose.
struct tagTeachDicList {
    uint16_t count;
    uint16_t current;
    const velt::tagVocDescriptor* const* dictionaries;
};
static_assert(offsetof(tagTeachDicList, current) == 2);
static_assert(sizeof(void*) != 8 || offsetof(tagTeachDicList, dictionaries) == 8);

class CSYS_ITeach : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual tagVELTErrorCode Init() = 0;
    virtual tagVELTErrorCode Term() = 0;
    // The main dictionary's path (none: the one of the teach registration).
    virtual tagVELTErrorCode Open(const char* mainPath) = 0;
    virtual tagVELTErrorCode Close() = 0;
    virtual tagVELTErrorCode AddDlg(tagTeachDicList* list, const char* word, void* owner,
                                    uint32_t flags) = 0;
    virtual tagVELTErrorCode DelDlg(tagTeachDicList* list, const char* word, void* owner,
                                    uint32_t flags) = 0;
    // Articles none asks only the count (54 then counts as success for the caller).
    virtual tagVELTErrorCode GetAddResult(_VELT_Article* articles, uint64_t* count) = 0;
    virtual tagVELTErrorCode GetDelResult(_VELT_Article* articles, uint64_t* count) = 0;

protected:
    ~CSYS_ITeach() = default;
};

// How a host makes its teach object: outer, out, dictionary language, user-interface language,
// flags. CreateSysTeach has this shape; native tests give a fake.
using SysTeachCreator = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CSYS_ITeach** out,
                                             uint16_t language, uint16_t uiLanguage,
                                             uint32_t flags);
