#include "engines/teach/dialog/teachrunner.h"

#include "engines/teach/dialog/teachadddialog.h"
#include "engines/teach/dialog/teachhomdialog.h"
#include "engines/teach/teachobject.h"
#include "morph/langobject.h"

namespace {

// The engine as the dialogs see it. On Windows the settings' font objects are CSYS_Font.
class EngineSource : public TeachDialogSource {
public:
    explicit EngineSource(CVELT_Teach* engine) : engine_(engine) {
        void* found = nullptr;
        if (engine->QueryInterface(VELT_CID_NEW_TEMPLATE, &found) == VELT_OK && found)
            template_ = static_cast<CVELT_ITemplate*>(static_cast<CVELT_IUnknown*>(found));
    }
    ~EngineSource() override {
        if (template_) template_->Release();
    }
    EngineSource(const EngineSource&) = delete;
    EngineSource& operator=(const EngineSource&) = delete;

    CVELT_ITeach* Engine() override { return engine_; }
    CVELT_ITemplate* Paradigms() override { return template_; }
    uint16_t DictionaryLanguage() override { return engine_->DictionaryLanguage(); }
    uint16_t InterfaceLanguage() override { return engine_->InterfaceLanguage(); }
    uint16_t TermLanguage() override { return engine_->TermLanguage(); }
    CSYS_IFont* FontObject(FontKind kind) override {
        const TeachSettings& settings = engine_->Settings();
        CVELT_IUnknown* font = kind == kWordFont        ? settings.wordFont
                               : kind == kInterfaceFont ? settings.uiFont
                                                        : settings.termFont;
        return static_cast<CSYS_IFont*>(font);
    }
    const char* HelpFile() override { return engine_->Settings().helpPath; }
    int CopyUserSlot(uint32_t id, TeachSlotCopy* copy) override {
        return engine_->UserSlots().CopySlot(id, copy);
    }
    CTeach_ITree* Tree() override {
        CTeach_ITree* tree = nullptr;
        if (!engine_->Rules() || engine_->Rules()->GetTree(&tree) != VELT_OK) return nullptr;
        return tree;
    }
    uint32_t EngineDialogFlags() override { return engine_->DialogFlags(); }

private:
    CVELT_Teach* engine_;
    CVELT_ITemplate* template_ = nullptr;
};

INT_PTR Run(CTeach_Dlg& dialog, const TeachDialogCall& call, TeachDialogSource& source) {
    if (CSYS_IFont* font = source.FontObject(TeachDialogSource::kInterfaceFont))
        dialog.SetDialogFont(font->GetFont(0));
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
    EngineSource source(engine);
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
    default: return VELT_E_NO_INTERFACE;
    }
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
        return static_cast<tagVELTErrorCode>(kTeachEndNoMemory);
    }
}
