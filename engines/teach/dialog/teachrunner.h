// The Windows side of the engine's dialog runner: the dialog of the operation on the stack over
// the engine, the engine's interface font, the request fields, the modal run and its end code.
#pragma once

#include "engines/teach/dialog/teachdialog.h"
#include "engines/teach/teachengine.h"

class CVELT_Teach;

// The engine as the dialogs see it: its languages, fonts, help file, user slots and tree.
class TeachEngineSource : public TeachDialogSource {
public:
    explicit TeachEngineSource(CVELT_Teach* engine);
    ~TeachEngineSource() override;
    TeachEngineSource(const TeachEngineSource&) = delete;
    TeachEngineSource& operator=(const TeachEngineSource&) = delete;

    CVELT_ITeach* Engine() override;
    CVELT_ITemplate* Paradigms() override { return template_; }
    uint16_t DictionaryLanguage() override;
    uint16_t InterfaceLanguage() override;
    uint16_t TermLanguage() override;
    CSYS_IFont* FontObject(FontKind kind) override;
    const char* HelpFile() override;
    int CopyUserSlot(uint32_t id, TeachSlotCopy* copy) override;
    CTeach_ITree* Tree() override;
    uint32_t EngineDialogFlags() override;
    CVELT_IChar* Chars() override;

private:
    CVELT_Teach* engine_;
    CVELT_ITemplate* template_ = nullptr;
};

// Runs the homonym, add-word or delete-word dialog of the call; the dialog's end code (2 when
// the dialog cannot be shown, 74 for another operation).
tagVELTErrorCode RunTeachDialog(const TeachDialogCall& call);
