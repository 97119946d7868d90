/*
 * Turns one dialog call from the engine into a modal run and maps its result to an engine error
 * code. RunTeachDialog rejects a call without an engine and stops exceptions; below it the
 * operation selects the dialog class, and Run copies the call's fields into the dialog and shows
 * it. TeachEngineSource is the adapter through which the dialog reads languages, fonts, slots and
 * rules from the engine for as long as it runs.
 */
#include "engines/teach/dialog/teachrunner.h"

#include "engines/teach/dialog/teachadddialog.h"
#include "engines/teach/dialog/teachhomdialog.h"
#include "engines/teach/teachobject.h"
#include "morph/langobject.h"

TeachEngineSource::TeachEngineSource(CVELT_Teach* engine) : engine_(engine) {
    void* found = nullptr;
    // The void pointer is taken back to CVELT_IUnknown first and only then down to the template
    // interface, so that any base offset is applied. The reference is kept until the destructor;
    // if the query fails template_ stays null, and Paradigms() returns null.
    if (engine->QueryInterface(VELT_CID_NEW_TEMPLATE, &found) == VELT_OK && found)
        template_ = static_cast<CVELT_ITemplate*>(static_cast<CVELT_IUnknown*>(found));
}

TeachEngineSource::~TeachEngineSource() {
    if (template_) template_->Release();
}

CVELT_ITeach* TeachEngineSource::Engine() {
    return engine_;
}
uint16_t TeachEngineSource::DictionaryLanguage() {
    return engine_->DictionaryLanguage();
}
uint16_t TeachEngineSource::InterfaceLanguage() {
    return engine_->InterfaceLanguage();
}
uint16_t TeachEngineSource::TermLanguage() {
    return engine_->TermLanguage();
}

CSYS_IFont* TeachEngineSource::FontObject(FontKind kind) {
    // On Windows the settings' font objects are CSYS_Font.
    const TeachSettings& settings = engine_->Settings();
    // Kinds other than the word and interface fonts fall to the term font.
    CVELT_IUnknown* font = kind == kWordFont        ? settings.wordFont
                           : kind == kInterfaceFont ? settings.uiFont
                                                    : settings.termFont;
    return static_cast<CSYS_IFont*>(font);
}

const char* TeachEngineSource::HelpFile() {
    return engine_->Settings().helpPath;
}

int TeachEngineSource::CopyUserSlot(uint32_t id, TeachSlotCopy* copy) {
    return engine_->UserSlots().CopySlot(id, copy);
}

CTeach_ITree* TeachEngineSource::Tree() {
    CTeach_ITree* tree = nullptr;
    // An engine without rules, or one whose rules give no tree, yields null, so callers must allow
    // for that.
    if (!engine_->Rules() || engine_->Rules()->GetTree(&tree) != VELT_OK) return nullptr;
    return tree;
}

uint32_t TeachEngineSource::EngineDialogFlags() {
    return engine_->DialogFlags();
}

CVELT_IChar* TeachEngineSource::Chars() {
    return engine_->Chars();
}

namespace {

INT_PTR Run(CTeach_Dlg& dialog, const TeachDialogCall& call, TeachDialogSource& source) {
    if (CSYS_IFont* font = source.FontObject(TeachDialogSource::kInterfaceFont))
        dialog.SetDialogFont(font->GetFont(0));
    // These must be set before RunModal, because initialisation already reads them: InitHomonyms
    // looks into request->text, and the delete dialog tests flags.
    dialog.request = call.request;
    dialog.result = call.result;
    dialog.callerValue = call.callerValue;
    dialog.ownerRecord = call.owner;
    dialog.flags = call.flags;
    return dialog.RunModal();
}

} // namespace

namespace {

tagVELTErrorCode RunGuarded(const TeachDialogCall& call) {
    // The module's runner is only ever installed over the module's own engine.
    auto* engine = static_cast<CVELT_Teach*>(call.engine);
    // Declared before the dialogs, so it outlives whichever one holds a pointer to it.
    TeachEngineSource source(engine);
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(call.window));
    INT_PTR code = -1;
    switch (call.operation) {
    case teachop::HomonimDlg: {
        CTeach_HomDlg dialog(owner, &source);
        code = Run(dialog, call, source);
        break;
    }
    case teachop::AddDlg: {
        CTeach_AddDlg dialog(owner, &source);
        code = Run(dialog, call, source);
        break;
    }
    case teachop::DelDlg: {
        CTeach_DelDlg dialog(owner, &source);
        code = Run(dialog, call, source);
        break;
    }
    default:
        return VELT_E_NO_INTERFACE;
    }
    // A negative code means that no dialog ran to an end, and must not be cast to an error code.
    // Zero and above are the dialog's own end codes.
    if (code < 0) return VELT_E_NOT_AVAILABLE;
    return static_cast<tagVELTErrorCode>(code);
}

} // namespace

tagVELTErrorCode RunTeachDialog(const TeachDialogCall& call) {
    if (!call.engine) return VELT_E_NOT_AVAILABLE;
    // Nothing thrown below leaves for the engine's caller.
    try {
        return RunGuarded(call);
    } catch (...) {
        // Whatever was thrown, the caller gets the out-of-memory end code.
        return static_cast<tagVELTErrorCode>(kTeachEndNoMemory);
    }
}
