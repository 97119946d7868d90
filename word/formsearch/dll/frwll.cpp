// formsearch.wll: the application object, the engine's lifetime and the exports Word, hosts and
// the suite's factory call.
#include "word/formsearch/dll/frwll.h"

#include <windows.h>

#include "base/langid.h"
#include "word/addin/wllrecords.h"
#include "word/formsearch/dialog/finddlg.h"
#include "word/formsearch/dialog/findresource.h"
#include "word/formsearch/win32/regsource.h"

namespace {

constexpr uint64_t kFindReplaceInterface = 300;
constexpr int32_t kNoEngine = 23;

FR_Wll g_app;
// The library's reference: the creation reference, kept (the dialog holds none).
CVELT_FindReplace* g_engine = nullptr;
// Registered and never used; the engine is made only when it could be registered.
UINT g_messageId = 0;

const int32_t kCommandIds[] = {0, 1};
const WllCommandRecord kCommands[] = {
    {0, "VeltFind", IDS_FIND_COMMAND},
    {1, "VeltReplace", IDS_REPLACE_COMMAND},
};
const WllMenuRecord kMenus[] = {
    {0, 2, 13, 0, IDS_FIND_COMMAND},
    {1, 2, 14, 0, IDS_REPLACE_COMMAND},
};

// A host that unloads the library without Word's remove would leave the dialog and its thread
// hook running code that is gone: the engine is closed with the library.
struct EngineAtUnload {
    ~EngineAtUnload() {
        if (!g_engine) return;
        (void)g_engine->Close(); // Close answers 0
        g_engine->Release();
        g_engine = nullptr;
    }
} g_engineAtUnload;

UINT RegisterVeltMessage() {
#if defined(FORMSEARCH_NO_MESSAGE)
    return 0; // the test build whose registration fails
#else
    return RegisterWindowMessageA("Velt_Message");
#endif
}

int32_t ShowFor(int32_t mode, void* find, void* operation) {
    if (!g_engine) return kNoEngine;
    // On Word's road the arguments are whatever Word left: the Word access ignores them.
    (void)g_engine->SetHostCallback(1, operation);
    (void)g_engine->SetHostCallback(2, find);
    (void)g_engine->SetMode(mode);
    return g_engine->ShowDialog();
}

} // namespace

AP_Wll* GetAddInApp() {
    return &g_app;
}

CVELT_FindReplace* LibraryEngine() {
    return g_engine;
}

int32_t EnsureEngine() {
    if (!g_engine) g_messageId = RegisterVeltMessage();
    if (g_messageId == 0) return 0;
    if (g_engine) {
        (void)g_engine->Open(); // a reopen only adds dictionaries registered since
        return 0;
    }
    CVELT_FindReplace* engine = nullptr;
    if (CreateFindReplace(nullptr, &engine, 1049, 1049, reinterpret_cast<intptr_t>(GetFocus()),
                          &MakeRegistrySource, &MakeFindDialog) != VELT_OK ||
        !engine)
        return frcode::NotAvailable;
    const int32_t opened = engine->Open();
    if (opened != 0) {
        (void)engine->Close(); // the open's failure is what the caller learns
        engine->Release();
        return opened;
    }
    g_engine = engine;
    return 0;
}

int32_t RegisterFindReplaceCommands(CVELT_FindReplace* engine, uint16_t addInId) {
    (void)engine->UseWordBasicAccess(); // without it the registration below does nothing
    CVELT_IWApiMngr* access = engine->GetAccessManager();
    if (!access) return 0;
    (void)access->SetCodePage(GetAnsiCodePageOfLangId(engine->GetInterfaceLanguage()));
    // Word's refusals are Word's to show; the add-in stays loaded either way.
    (void)access->RegisterCommands(static_cast<int16_t>(addInId), engine->GetInterfaceLanguage(),
                                   kCommandIds, 2, kCommands, 2, nullptr, 0, kMenus, 2, nullptr, 0,
                                   nullptr, 0, nullptr);
    return 0;
}

int32_t FR_Wll::OnAutoOpen(uint16_t addInId) {
    if (EnsureEngine() == 0 && g_engine) (void)RegisterFindReplaceCommands(g_engine, addInId);
    return 1;
}

int32_t FR_Wll::OnAutoRemove() {
    if (g_engine) {
        (void)g_engine->Close(); // Close answers 0
        g_engine->Release();
        g_engine = nullptr;
    }
    return AP_Wll::OnAutoRemove();
}

extern "C" {

int32_t VeltAddInInit() {
    const int32_t result = EnsureEngine();
    if (result != 0) return result;
    if (g_engine) (void)g_engine->UseCallbackAccess(); // not reported, as hosts expect
    return 0;
}

int32_t VeltFind(void* find, void* operation) {
    return ShowFor(0, find, operation);
}

int32_t VeltReplace(void* find, void* operation) {
    return ShowFor(1, find, operation);
}

int32_t VeltFind2(void* find, void* operation) {
    return VeltFind(find, operation);
}

int32_t VeltReplace2(void* find, void* operation) {
    return VeltReplace(find, operation);
}

tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, uint64_t id, void** out, uint16_t langId,
                                    uint16_t uiLangId, uint32_t /*flags: not used*/) {
    if (!out) return VELT_E_NO_INTERFACE;
    *out = nullptr;
    if (id != kFindReplaceInterface) return VELT_E_NO_INTERFACE;
    CVELT_FindReplace* engine = nullptr;
    const tagVELTErrorCode result = CreateFindReplace(outer, &engine, langId, uiLangId, 0,
                                                      &MakeRegistrySource, &MakeFindDialog);
    if (result != VELT_OK) return result;
    if (!engine) return VELT_E_NO_INTERFACE;
    *out = static_cast<CVELT_IFindReplace*>(engine);
    return VELT_OK;
}
}
