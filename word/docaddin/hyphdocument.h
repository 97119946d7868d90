// The hyphenate command's Word road after the dialog: the document's words, handed out by the
// Word document walker, each re-hyphenated and put back in place of the selected word, with
// Word's display of optional hyphens (dialog 224, field 304) switched on for the run.
#pragma once

#include <cstdint>

#include "word/docaddin/command.h"
#include "word/docaddin/rehyphenate.h"

class CVELT_IHyphenator;
class CVELT_IWordBasic;

// Word's dialog and field of the setting the run needs on.
inline constexpr uint16_t kHyphViewDialog = 224;
inline constexpr uint16_t kHyphViewField = 304;

// True when the walk ended at the end of its range or by the user (60 or 72) and every word that
// changed could be put back. Without a sink the walker makes a plain one.
bool HyphenateDocument(CVELT_IWordBasic* word, CVELT_IHyphenator* hyphenator,
                       const HyphOptions& options, uint16_t language, uint16_t interfaceLanguage,
                       CVELT_ICmdSink* sink);
