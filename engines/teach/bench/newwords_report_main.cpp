// The new-words report over the teach engine itself:
//     teach_newwords_report [ru.lex] [-v] [-w word]
#include <cstdio>

#include "engines/teach/bench/newwords_report.h"
#include "engines/teach/teachengine.h"

int main(int argc, char** argv) {
    const NewWordsOptions options = ParseNewWordsOptions(argc, argv, VELT_RU_LEX_DEFAULT);
    CVELT_ITeach* engine = nullptr;
    if (CreateTeachEngine(nullptr, &engine, 0x0419, 0, nullptr) != VELT_OK) {
        std::printf("no teach engine\n");
        return 1;
    }
    const uint8_t special[10] = {0, 0, 0xAD, 0, 0, 0x96, 0, 0, 0, 0};
    // A variable because OpenMdr takes its address.
    uint16_t langId = 0x0419;
    uint32_t mainId = 0;
    // Stays 1 unless the dictionary opens and the report replaces it.
    int result = 1;
    if (engine->Init(0, special) != 0 ||
        engine->OpenMdr(options.lex.c_str(), &langId, &mainId) != 0) {
        std::printf("%s not opened\n", options.lex.c_str());
    } else {
        result = RunNewWordsReport(engine, mainId, options.verbose, options.only);
        // Only on this branch, where OpenMdr has succeeded and mainId is valid.
        engine->CloseMdr(mainId);
    }
    // Reached after a failed Init or OpenMdr too; the dictionary is closed first, and Release
    // comes last because it gives up the pointer.
    engine->Terminate(0);
    engine->Release();
    return result;
}
