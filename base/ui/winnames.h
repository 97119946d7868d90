// <windows.h> (its printer part) renames EnumForms and SetForm to their A or W variants; the
// morphology's operations keep their own names. Include this after <windows.h> and before the
// morphology headers.
#pragma once

#undef EnumForms
#undef SetForm
