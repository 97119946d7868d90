// The grammar checker's export set: 25 plain functions over a process-wide table of 100
// handles. syntaxer.dll exports them by name and ordinal (dll/syntaxer.def); the native tests
// call them directly.
#pragma once

#include <cstdint>

#include "engines/grammar/api/gram_records.h"

class VeltLock;

namespace velt::gram {

inline constexpr int kHandleSlots = 100;

class CVELT_Grammar;

// The load-time set-up: the rule catalogue's texts and an empty handle table.
void GramProcessAttach();
// The object of a handle, or none.
CVELT_Grammar* LookUpHandle(uint16_t handle);
// The lock each export holds through a call on the handle (none for a handle beyond the table).
VeltLock* HandleLock(uint16_t handle);

} // namespace velt::gram

extern "C" {
using velt::gram::GramCheckOptions;
using velt::gram::GramCheckResult;
using velt::gram::GramHostChars;
using velt::gram::GramSetsInfo;
using velt::gram::GramTextBlock;
using velt::gram::GramVersionInfo;

uint16_t GramVersion(GramVersionInfo* info);
uint16_t GramInit(uint16_t* handle, const GramHostChars* host, GramSetsInfo* sets, void* reserved);
uint16_t GramTerminate(uint16_t handle, void* reserved);
uint16_t GramCheck(uint16_t handle, uint16_t mode, const GramCheckOptions* options,
                   const GramTextBlock* block, GramCheckResult* result);
uint16_t GramFreeGrb(uint16_t handle, void* reserved);
uint16_t GramGetError(uint16_t handle, const GramTextBlock* block, const GramCheckResult* result,
                      uint16_t index, uint8_t* info);
uint16_t GramIgnoreRule(uint16_t handle, const GramCheckResult* result, uint16_t index,
                        uint8_t* rule);
uint16_t GramExplainDlg(uint16_t handle, const GramTextBlock* block, const GramCheckResult* result,
                        uint16_t index, void* owner, const void* rect, void* font, void* boldFont,
                        int create);
uint16_t GramUseOptions(uint16_t handle, uint16_t ruleSet, void* reserved);
uint16_t GramOptionsDlg(uint16_t handle, uint16_t* ruleSet, void* reserved, uint16_t firstShown,
                        void* owner, uintptr_t position, void* font, void* boldFont);
uint16_t GramWriteOptions(uint16_t handle, void* reserved);
uint16_t GramResetOptions(uint16_t handle, uint16_t ruleSet, void* reserved);
uint16_t GramInitStats(uint16_t handle, void* reserved);
uint16_t GramAddStats(uint16_t handle, const GramCheckResult* result, void* reserved);
uint16_t GramStatsDlg(uint16_t handle, void* owner, uintptr_t value, void* reserved);
uint16_t GramOpenMdt(uint16_t handle, const char* path, uint16_t* language, uint16_t ruleSet,
                     void* reserved);
uint16_t GramCloseMdt(uint16_t handle);
uint16_t GramOpenUdr(uint16_t handle, void* reserved);
uint16_t GramCloseUdr(uint16_t handle);
uint16_t GramIsRuleIgnored(uint16_t handle, const GramCheckResult* result, uint16_t index);
uint16_t GramSaveRule(uint16_t handle, const GramCheckResult* result, uint16_t index);
uint16_t GramStats(uint16_t handle, int32_t countOnly, uint16_t* pairs, char* buffer,
                   void* reserved);
uint16_t GramResetRule(uint16_t handle, uint8_t rule);
uint16_t GramGetErrorInformation(uint16_t handle, const GramCheckResult* result, uint16_t index,
                                 char16_t* ruleName, char16_t* fixedText, int* length, int zero,
                                 char16_t* text);
uint16_t GramInitEx(uint16_t* handle, const GramHostChars* host, GramSetsInfo* sets, void* reserved,
                    int reservedFlag);
}
