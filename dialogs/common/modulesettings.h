// The texts a dialog module reads its engine by: from the host program's product key for the
// tool and language 1049, else from the module's own key under HKEY_LOCAL_MACHINE. A text is
// taken when it is a non-empty REG_SZ or REG_EXPAND_SZ of at most 259 characters (it is never
// cut); otherwise the buffer is emptied and the answer is false.
#pragma once

#include "engines/speller/bridge/win32/bridgeconfig.h"

// text: kConfigTextSize bytes.
bool ReadModuleKeyText(const char* key, const char* name, char* text);
bool ReadProductToolText(const HostInfo& host, int tool, const char* name, char* text);
