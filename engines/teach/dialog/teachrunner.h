// The Windows side of the engine's dialog runner: the dialog of the operation on the stack over
// the engine, the engine's interface font, the request fields, the modal run and its end code.
#pragma once

#include "engines/teach/teachengine.h"

// Runs the homonym, add-word or delete-word dialog of the call; the dialog's end code (2 when
// the dialog cannot be shown, 74 for another operation).
tagVELTErrorCode RunTeachDialog(const TeachDialogCall& call);
