// The new-words report through the built vocabkit.dll, run by hand under Wine:
//     teach_newwords_report.exe [ru.lex] [-v] [-w word]
#include "engines/teach/bench/newwords_report.h"
#include "engines/teach/bench/vocabkit_engine_win32.h"

int main(int argc, char** argv) {
    const NewWordsOptions options = ParseNewWordsOptions(argc, argv, VELT_RU_LEX_DEFAULT);
    VocabkitEngine opened;
    // The interface language English: the readings print as the native report prints them.
    if (!OpenVocabkitEngine(VELT_VOCABKIT_PATH, options.lex, 0x0409, &opened)) return 1;
    const int result =
        RunNewWordsReport(opened.engine, opened.mainId, options.verbose, options.only);
    CloseVocabkitEngine(&opened);
    return result;
}
