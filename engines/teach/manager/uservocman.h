// The two whole-file jobs of the user-dictionary manager: merging morphological user dictionaries
// into one, and converting one into a plain word list of all its forms. Both work through the
// core only: the dictionary manager for vocabulary files, the language object's components
// (reached through the outer object) for text and forms.
//
// Neither ever loses words. The merged dictionary is written as a new file beside the target and
// put in place in one step; the forms of a conversion go to a file beside the list, which the
// sort writes into the list in one step. Until that step the target (or the list) and every
// source are as they were, and no temporary file outlives the call.
#pragma once

#include <cstdint>

#include "base/component.h"
#include "store/vocmanager.h"

class CVELT_IVoc;

// Flag of MergeVocs: remove the sources once the merged file is in place.
inline constexpr uint32_t kMergeRemoveSources = 1;

class CVELT_IUserVocMan : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual tagVELTErrorCode CreateVoc(const char* path) = 0;
    virtual tagVELTErrorCode DeleteFile(const char* name) = 0;
    virtual tagVELTErrorCode OpenVoc(const char* path, CVELT_IVoc** out, int32_t mode) = 0;
    virtual tagVELTErrorCode CreateModifier(const char* path, CVELT_IVoc** out, uint64_t value) = 0;
    virtual tagVELTErrorCode GetVocState(const char* path, int32_t* value) = 0;
    virtual tagVELTErrorCode GetVocInfo(const char* path, tagVocStatInfo* info, uint64_t value) = 0;
    // Sources end with none; any non-zero flags remove them after a successful merge.
    virtual tagVELTErrorCode MergeVocs(const char* target, const char* const* sources,
                                       uint32_t flags) = 0;
    virtual tagVELTErrorCode ConvertVoc(const char* dictionary, const char* list) = 0;

protected:
    ~CVELT_IUserVocMan() = default;
};

class CVELT_UserVocMan : public CVELT_IUserVocMan {
public:
    // Holds the manager with a reference.
    CVELT_UserVocMan(CVELT_IUnknown* outer, CVELT_IVocManager* manager);

    tagVELTErrorCode CreateVoc(const char* path) override;
    tagVELTErrorCode DeleteFile(const char* name) override;
    tagVELTErrorCode OpenVoc(const char* path, CVELT_IVoc** out, int32_t mode) override;
    tagVELTErrorCode CreateModifier(const char* path, CVELT_IVoc** out, uint64_t value) override;
    // The manager's state count; an empty file (65) counts as 0.
    tagVELTErrorCode GetVocState(const char* path, int32_t* value) override;
    tagVELTErrorCode GetVocInfo(const char* path, tagVocStatInfo* info, uint64_t value) override;
    // All articles of the sources (in list order) and of the target (last), merged by
    // CompareArticles; among equal articles the earliest input's goes first and each is added.
    // A source that does not exist merges as empty. The previous target is kept as its ".bak".
    // A source naming the target is never removed.
    tagVELTErrorCode MergeVocs(const char* target, const char* const* sources,
                               uint32_t flags) override;
    // Every form of every base article and of its companion articles, cased, in the language's
    // code page, distinct and sorted, one per line. A dictionary without articles gives an empty
    // list; any failure leaves the list as it was.
    tagVELTErrorCode ConvertVoc(const char* dictionary, const char* list) override;

protected:
    ~CVELT_UserVocMan();

private:
    tagVELTErrorCode MergeInto(const char* newFile, const char* target, const char* const* sources,
                               size_t count);
    tagVELTErrorCode WriteForms(const char* dictionary, const char* formsFile, bool* any);

    CVELT_IVocManager* manager_;
};

// A new empty file beside the path (its folder; "." for a bare name) with the prefix, into
// `name` (kMaxPath bytes).
tagVELTErrorCode TempFileBeside(const char* path, const char* prefix, char* name);
// The source's bytes as `copy`, written beside it and put in place in one step: `copy` is either
// as it was or a whole copy.
tagVELTErrorCode CopyWholeFile(const char* source, const char* copy);

// 50 without a manager, 6 when memory runs out.
tagVELTErrorCode CreateUserVocMan(CVELT_IUnknown* outer, CVELT_IUserVocMan** out,
                                  CVELT_IVocManager* manager);
