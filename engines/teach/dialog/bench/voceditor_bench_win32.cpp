// How long the dictionary editor takes to open a user dictionary of 15,999 ru.lex articles (the
// largest it loads whole): from RunVocEditor to the shown dialog with its list filled, which a
// timer of 10 ms then cancels. Run by hand under Wine (not a test), on one core:
//   taskset -c 2 build/win64/wine-run.sh .../voceditor_bench.exe [runs]
// VELT_RU_LEX names the dictionary (default build/data/ru.lex).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/teach/dialog/voceditor.h"
#include "engines/teach/dialog/teachids.h"
#include "testsupport/editorplayer.h"
#include "morph/langobject.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"
#include "testsupport/winepath.h"

namespace {

using Clock = std::chrono::steady_clock;
// The timer callback writes both values while RunVocEditor is still running, and main reads them
// after it returns.
Clock::time_point g_shown;
LRESULT g_count = 0;

// Runs on the thread's message loop at each tick and does nothing until a dialog is visible. The
// time is taken before the list is counted, so counting is not measured, but it can be late by
// about one 10 ms tick.
void CALLBACK CancelWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND found = editorplayer::VisibleDialog();
    if (!found) return;
    g_shown = Clock::now();
    g_count = SendDlgItemMessageW(found, IDC_VOC_WORDS, LB_GETCOUNT, 0, 0);
    // The timer is stopped before the cancel, so that it ends only this run's dialog. The cancel
    // is posted, not sent, so this callback returns before the dialog handles it.
    KillTimer(nullptr, timer);
    PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const char* given = std::getenv("VELT_RU_LEX");
    const std::string lex = Windows(given ? given : VELT_RU_LEX_DEFAULT);
    CVELT_Object* language = nullptr;
    if (velt::test::OpenRusLex(lex, &language) != VELT_OK) {
        std::fprintf(stderr, "cannot open %s\n", lex.c_str());
        return 1;
    }
    CVELT_IVocManager* manager = nullptr;
    if (CreateCommonManager(nullptr, &manager, language) != VELT_OK) return 1;
    const tagVocSpec main{VELT_VOC_KIND_MAIN, VELT_CID_DICTIONARY_STORAGE, "VOCW", nullptr};
    CVELT_IEnumVoc* all = nullptr;
    if (manager->EnumerateVoc(&main, &all, VELT_ENUM_BASE_VARIANTS, 1) != VELT_OK) return 1;
    std::vector<_VELT_Article> articles;
    _VELT_Article article = {};
    // Next writes into the same article each time, and push_back keeps a copy. A dictionary with
    // fewer articles ends the loop early, and the last line printed shows the number really used.
    while (articles.size() < 15999) {
        tagWordResult item = {};
        item.slots = 1;
        item.buffer = &article;
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        if (all->Next(&item, &size) != VELT_OK) break;
        articles.push_back(article);
    }
    all->Release();
    velt::test::ScratchDir dir;
    const std::string path = Windows(dir.file("user.voc"));
    const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(), nullptr};
    CVELT_IVoc* voc = nullptr;
    if (manager->CreateVocFile(&vocFile, &voc) != VELT_OK) return 1;
    const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, articles.size(), articles.data()};
    // The dictionary has to be saved and its object released before the timed part, because the
    // editor is given only the path.
    if (voc->AddWords(&request, 1) != VELT_OK || voc->Save(nullptr) != VELT_OK) return 1;
    voc->Release();

    VocMasterParams params = {};
    params.language = language;
    CSYS_IVocMaster* master = nullptr;
    if (CreateVocMaster(nullptr, &master, 0x0419, 0x0419, &params) != VELT_OK) return 1;
    velt::tagVocDescriptor descriptor = {};
    descriptor.size = sizeof descriptor;
    descriptor.path = path.c_str();
    descriptor.type = velt::kVocTypeMorphological;
    const VocMasterDialogCall call = {static_cast<CSYS_VocMaster*>(master), &descriptor, nullptr,
                                      nullptr, kVocEditAll};
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        g_count = 0;
        // Without a window the timer gets a new id from the system; the callback receives that id
        // and uses it to stop the timer. Each run therefore needs its own SetTimer.
        SetTimer(nullptr, 0, 10, &CancelWhenShown);
        const Clock::time_point start = Clock::now();
        if (RunVocEditor(call) != VELT_OK) return 1;
        // This relies on RunVocEditor returning only after the dialog has closed, when the
        // callback has already set g_shown for this run.
        times.push_back(std::chrono::duration<double, std::milli>(g_shown - start).count());
        std::printf("run %d: %.0f ms to the shown list of %ld words\n", i + 1, times.back(),
                    static_cast<long>(g_count));
    }
    std::sort(times.begin(), times.end());
    // With the default 7 runs this is index 3, the fourth of the sorted times; with an even number
    // it is the upper of the two middle ones.
    std::printf("median %.0f ms over %d runs (%zu articles)\n", times[times.size() / 2], runs,
                articles.size());
    // Released in the reverse order of creation, since the master and the manager were both made
    // with the language object.
    master->Release();
    manager->Release();
    (void)language->Close(); // released next in any case
    language->Release();
    return 0;
}
