// The user-dictionary manager: creates, deletes, shows, converts and merges user dictionary files
// as wholes and reads their statistics. It does no file work of its own: files go to the core's
// common dictionary manager, conversion and merging to CVELT_UserVocMan, the editors and the
// property sheet to the dialogs the library installs.
//
// Every descriptor a caller hands over is read through CopyVocDescriptor: none, a size below its
// own field or a path of none answers 50 before anything is touched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/teach/api/iteach.h"
#include "engines/speller/api/vocdescriptor.h"
#include "engines/teach/teachsettings.h"
#include "base/component.h"
#include "store/vocmanager.h"

// The optional parameter record of CreateVocMaster (the teach dialogs pass one). Fonts are the
// platform's font handles, not owned.
struct VocMasterParams {
    void* module;
    CVELT_IUnknown* language;
    CSYS_ITeach* teach;
    void* wordFont;
    void* uiFont;
    void* termFont;
    uint16_t termLangId;
    const char* helpPath;
};
static_assert(sizeof(void*) != 8 || sizeof(VocMasterParams) == 64);
static_assert(sizeof(void*) != 8 || offsetof(VocMasterParams, termLangId) == 48);
static_assert(sizeof(void*) != 8 || offsetof(VocMasterParams, helpPath) == 56);

// Modes of EditVoc.
inline constexpr uint32_t kVocEditAdd = 1;
inline constexpr uint32_t kVocEditChange = 2;
inline constexpr uint32_t kVocEditDelete = 4;
inline constexpr uint32_t kVocEditAll = 7;
inline constexpr uint32_t kVocEditView = 0;

class CSYS_VocMaster;

// What a dialog of the manager is given.
struct VocMasterDialogCall {
    const CSYS_VocMaster* master;
    const velt::tagVocDescriptor* descriptor;
    const tagVocStatInfo* info; // the property sheet only
    void* owner;
    uint32_t mode; // the editors only
};
using VocMasterDialog = tagVELTErrorCode (*)(const VocMasterDialogCall& call);

// What the manager needs of its library: the platform of the teach settings (registry, the
// library's path, locale abbreviations), the host teach object's creator, the font of a font
// object, and the dialogs. A none entry: the step is skipped (a dialog answers 2).
struct VocMasterEnvironment {
    TeachSettingsPlatform* platform;
    tagVELTErrorCode (*createHostTeach)(CVELT_IUnknown* outer, void** out, uint16_t langId,
                                        uint16_t uiLangId);
    void* (*fontOf)(CVELT_IUnknown* fontObject);
    void* module;
    VocMasterDialog vocEditor;
    VocMasterDialog wordListEditor;
    VocMasterDialog properties;
};
// The library's environment (copied); none clears it.
void SetVocMasterEnvironment(const VocMasterEnvironment* environment);

class CSYS_IVocMaster : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual tagVELTErrorCode GetVersion() = 0;
    virtual tagVELTErrorCode CreateVoc(const velt::tagVocDescriptor* voc) = 0;
    virtual tagVELTErrorCode DeleteVoc(const velt::tagVocDescriptor* voc) = 0;
    virtual tagVELTErrorCode EditVoc(const velt::tagVocDescriptor* voc, void* owner,
                                     uint32_t mode) = 0;
    virtual tagVELTErrorCode ConvertVoc(const velt::tagVocDescriptor* target,
                                        const velt::tagVocDescriptor* source) = 0;
    virtual tagVELTErrorCode MergeVocs(const velt::tagVocDescriptor* target,
                                       const velt::tagVocDescriptor* const* sources, uint64_t count,
                                       uint32_t flags) = 0;
    virtual tagVELTErrorCode GetVocStatInfo(const velt::tagVocDescriptor* voc,
                                            tagVocStatInfo* info) = 0;
    virtual tagVELTErrorCode VocProperty(const velt::tagVocDescriptor* voc,
                                         const tagVocStatInfo* info, void* owner) = 0;

protected:
    ~CSYS_IVocMaster() = default;
};

class CSYS_VocMaster : public CSYS_IVocMaster {
public:
    explicit CSYS_VocMaster(CVELT_IUnknown* outer);

    // 51: not supported.
    tagVELTErrorCode GetVersion() override;
    tagVELTErrorCode CreateVoc(const velt::tagVocDescriptor* voc) override;
    tagVELTErrorCode DeleteVoc(const velt::tagVocDescriptor* voc) override;
    tagVELTErrorCode EditVoc(const velt::tagVocDescriptor* voc, void* owner,
                             uint32_t mode) override;
    tagVELTErrorCode ConvertVoc(const velt::tagVocDescriptor* target,
                                const velt::tagVocDescriptor* source) override;
    tagVELTErrorCode MergeVocs(const velt::tagVocDescriptor* target,
                               const velt::tagVocDescriptor* const* sources, uint64_t count,
                               uint32_t flags) override;
    tagVELTErrorCode GetVocStatInfo(const velt::tagVocDescriptor* voc,
                                    tagVocStatInfo* info) override;
    tagVELTErrorCode VocProperty(const velt::tagVocDescriptor* voc, const tagVocStatInfo* info,
                                 void* owner) override;

    CVELT_IUnknown* Language() const { return language_; }
    CSYS_ITeach* Teach() const { return teach_; }
    CVELT_IVocManager* Manager() const { return manager_; }
    void* Module() const { return module_; }
    void* WordFont() const { return wordFont_; }
    void* UiFont() const { return uiFont_; }
    void* TermFont() const { return termFont_; }
    uint16_t LangId() const { return langId_; }
    uint16_t UiLangId() const { return uiLangId_; }
    uint16_t TermLangId() const { return termLangId_; }
    const char* HelpPath() const { return helpPath_; }

protected:
    ~CSYS_VocMaster();

private:
    friend tagVELTErrorCode CreateVocMaster(CVELT_IUnknown* outer, CSYS_IVocMaster** out,
                                            uint16_t langId, uint16_t uiLangId,
                                            const VocMasterParams* params);
    tagVELTErrorCode CreateOwnTeach(const VocMasterEnvironment& environment);
    void TakeFromTeach(const VocMasterEnvironment& environment);
    tagVELTErrorCode StatsOf(const velt::tagVocDescriptor& voc, tagVocStatInfo* info);
    tagVELTErrorCode MakeUserVocMan(class CVELT_IUserVocMan** out);

    CVELT_IUnknown* language_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CSYS_ITeach* teach_ = nullptr;
    CSYS_ITeach* ownTeach_ = nullptr;
    void* module_ = nullptr;
    void* wordFont_ = nullptr;
    void* uiFont_ = nullptr;
    void* termFont_ = nullptr;
    uint16_t langId_ = 0;
    uint16_t uiLangId_ = 0;
    uint16_t termLangId_ = 0;
    char helpPath_[kTeachPathSize] = {};
};

tagVELTErrorCode CreateVocMaster(CVELT_IUnknown* outer, CSYS_IVocMaster** out, uint16_t langId,
                                 uint16_t uiLangId, const VocMasterParams* params);

// "Dictionary" of the language's teach key into kTeachPathSize bytes; false (empty) without one.
bool ReadTeachDictionary(TeachSettingsPlatform* platform, uint16_t langId, char* path);
// "Term LID" of the dictionary language's teach key (REG_SZ, decimal 1 to 65534); 0 when absent.
uint16_t ReadTermLangId(TeachSettingsPlatform* platform, uint16_t langId);
