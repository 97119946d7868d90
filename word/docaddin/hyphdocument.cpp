#include "word/docaddin/hyphdocument.h"

#include <cstring>

#include "base/langid.h"
#include "word/docaddin/wordwalker.h"
#include "word/layer/wordbasic.h"

bool HyphenateDocument(CVELT_IWordBasic* word, CVELT_IHyphenator* hyphenator,
                       const HyphOptions& options, uint16_t language, uint16_t interfaceLanguage,
                       CVELT_ICmdSink* sink) {
    if (!word) return false;
    const uint32_t codePage = GetAnsiCodePageOfLangId(language);
    if (options.markLength == 0 || options.mark[0] == 0) return true;

    int32_t shown = 1; // a setting Word does not tell counts as on
    if (word->GetDialogFieldValue(kHyphViewDialog, kHyphViewField, &shown) != 0) shown = 1;
    const bool switchedOn =
        !shown && word->RunCommandWithField(kHyphViewDialog, kHyphViewField, 1) == 0;

    CVELT_IEnum* walker = nullptr;
    bool ok =
        CreateWordWalker(nullptr, &walker, language, interfaceLanguage, word, sink) == VELT_OK;
    if (ok) {
        tagVELTErrorCode answer = VELT_OK;
        bool allPut = true;
        for (;;) {
            WordSpan span;
            uint64_t size = sizeof span;
            answer = walker->Next(&span, &size);
            if (answer != VELT_OK) break;
            // A range longer than the word buffer would come back cut: the user's text after the
            // cut would be replaced by nothing.
            if (span.end - span.start >= static_cast<int32_t>(kWordTextSize)) continue;
            char text[kWordTextSize + 1] = {};
            if (word->GetText(text, span.start, span.end, kWordTextSize, codePage) != 0) continue;
            if (std::strchr(text, '?')) continue; // a character the code page cannot show
            if (!RehyphenateWord(hyphenator, options, text, kWordTextSize)) continue;
            if (word->InsertText(text, codePage) != 0) allPut = false;
        }
        ok = (answer == VELT_E_END_OF_DATA || answer == VELT_E_STOPPED) && allPut;
        walker->Release();
    }
    if (switchedOn && word->RunCommandWithField(kHyphViewDialog, kHyphViewField, 0) != 0)
        ok = false;
    return ok;
}
