// wll_probe.wll, a Word add-in of the tests: its application object records its events, keeps
// what the framework learnt, and at each open registers the tables the test handed it. Built a
// second time with PROBE_NULL, where GetAddInApp answers none.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "word/addin/apwll.h"
#include "word/addin/registercommands.h"
#include "word/layer/wdispatch.h"

namespace {

class ProbeApp : public AP_Wll {
public:
    std::string events;
    const WllTables* tables = nullptr;
    int16_t registered = -1;

    void Note(const char* event) {
        if (!events.empty()) events += ',';
        events += event;
    }
    int32_t OnProcessAttach() override {
        Note("attach");
        return AP_Wll::OnProcessAttach();
    }
    int32_t OnProcessDetach() override {
        Note("detach");
        return AP_Wll::OnProcessDetach();
    }
    int32_t OnAutoOpen(uint16_t addInId) override {
        Note("open");
        if (!AP_Wll::OnAutoOpen(addInId)) return 0;
        if (tables)
            registered = RegisterWordCommandsWith(GetWordBasic(), addInId, GetWordLanguage(),
                                                  *tables, *resources_);
        return 1;
    }
    int32_t OnAutoRemove() override {
        Note("remove");
        return AP_Wll::OnAutoRemove();
    }
    // The module's own resources, named by the instance the entry point stored.
    void UseOwnResources() { resources_ = ModuleResources(nullptr); }

private:
    std::unique_ptr<WllResources> resources_;
};

ProbeApp g_app;

} // namespace

AP_Wll* GetAddInApp() {
#if defined(PROBE_NULL)
    return nullptr;
#else
    return &g_app;
#endif
}

extern "C" {

// The events so far, comma-separated, into the buffer (cut to fit, always ended).
__declspec(dllexport) void ProbeEvents(char* buffer, int32_t size) {
    if (size <= 0) return;
    const size_t n = std::min<size_t>(g_app.events.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, g_app.events.data(), n);
    buffer[n] = 0;
}

// What the framework learnt at the last open; wide is 1 for the UTF-16 object; registered is
// the registration's answer (-1 when none ran).
__declspec(dllexport) void ProbeState(uint16_t* version, uint16_t* language, int32_t* wide,
                                      int32_t* registered, void** instance) {
    *version = g_app.GetWordVersion();
    *language = g_app.GetWordLanguage();
    CVELT_IDispatch* helper =
        g_app.GetWordBasic() ? g_app.GetWordBasic()->GetCommandDispatch() : nullptr;
    *wide = helper != nullptr;
    ReleaseAndClear(&helper);
    *registered = g_app.registered;
    *instance = g_app.GetInstance();
}

// Tables to register at the next opens (none: register nothing).
__declspec(dllexport) void ProbeSetTables(const WllTables* tables) {
    g_app.tables = tables;
    g_app.UseOwnResources();
}

__declspec(dllexport) int32_t ProbeMacro() {
    g_app.Note("macro");
    return 7;
}
}
