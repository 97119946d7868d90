// The two writers of a user dictionary. CVELT_ModifyVoc opens an existing dictionary, takes
// articles to add and remove in any order and writes the whole file again on Save, unpacking only
// the blocks the changes fall into. CVELT_CreateVoc builds a new dictionary from articles handed
// over in ascending order and streams its blocks into the temporary file as they fill, so a large
// word list never sits in memory whole.
//
// Neither touches the dictionary file before Save: the new file is finished beside it and put in
// its place with one atomic replace, and an object released without Save leaves the old file (or,
// for a new dictionary, no file at all) behind.
#pragma once

#include <cstdint>

#include "store/vocfile.h"

// The word request of AddWords and RemoveWords: kind 1 (CreateVoc also takes 2), count and the
// articles (tagWordRequest::text points to an array of _VELT_Article).
inline constexpr int32_t VELT_WORDS_ARTICLES = 1;
inline constexpr int32_t VELT_WORDS_ARTICLES_SORTED = 2;

class CVELT_ModifyVoc : public CVELT_VocFile {
public:
    using CVELT_VocFile::CVELT_VocFile;

    // Adds the articles in order: an article already there is skipped (and makes the answer 64
    // when duplicates are reported). 2 after Save, 50 for another kind, 69 when an article does
    // not survive packing (nothing changed), 54 when the words sharing an article's first 5
    // bytes would no longer fit one block. Articles taken before an error stay taken.
    tagVELTErrorCode AddWords(const tagWordRequest* request, int32_t duplicates) override;
    // Removes the identical articles (same word, prefix and class numbers); 63 when one was not
    // there (the others are removed).
    tagVELTErrorCode RemoveWords(const tagWordRequest* request) override;
    // Empties the dictionary: the next Save writes a file without articles.
    tagVELTErrorCode RemoveAll() override;

    // The file opened for changes and its block nodes made (not read).
    tagVELTErrorCode OpenForChanges(CVELT_IVocManager* manager, const tagVocSpec* vocSpec);

protected:
    ~CVELT_ModifyVoc() = default;

    // The two steps of OpenForChanges: the components and the file opened (mode 2); then the
    // word index built over the opened vocabulary (an empty one is let go first).
    tagVELTErrorCode OpenFile(CVELT_IVocManager* manager, const tagVocSpec* vocSpec);
    tagVELTErrorCode BuildIndex();

private:
    // Locates, loads and looks up an article: 64 found, 63 not (the path names its place).
    tagVELTErrorCode Find(const _VELT_Article* article, tagWordPath* path);
    tagVELTErrorCode CheckRequest(const tagWordRequest* request) const;
};

class CVELT_CreateVoc : public CVELT_VocFile {
public:
    explicit CVELT_CreateVoc(CVELT_IUnknown* outer = nullptr);

    // Takes articles in ascending order: 50 for one that sorts before the previous one, 64 for
    // one that repeats it (with stopAtDuplicates; else it is skipped), 74 without a packer, 54
    // when the words sharing the first 5 bytes would not fit one block. Each completed block goes
    // into the temporary file at once.
    tagVELTErrorCode AddWords(const tagWordRequest* request, int32_t stopAtDuplicates) override;
    tagVELTErrorCode RemoveWords(const tagWordRequest* request) override;
    tagVELTErrorCode RemoveAll() override;
    // Writes the last blocks, the key table and the descriptor, then puts the new file in place
    // of any old one (without a backup), or copies it into the target.
    tagVELTErrorCode Save(CVELT_IFile* target) override;

    // Attaches the components and opens the temporary file beside the named dictionary; the
    // dictionary file itself is not looked at. 52 for the neutral character class.
    tagVELTErrorCode Start(CVELT_IVocManager* manager, const tagVocSpec* vocSpec);

    int32_t pendingWords = 0;
    int32_t currentWords = 0;
    int32_t blockLimit = 512;
    // The articles not yet written: whole groups of words sharing their first K bytes gather in
    // the pending node until a block is full; the current node gathers the group being received.
    SWordIndexNode* pending = nullptr;
    SWordIndexNode* current = nullptr;
    _VELT_Article previousArticle = {};
    char previousKey[64] = {};
    char previousWord[64] = {};

protected:
    ~CVELT_CreateVoc();

private:
    // Writes the pending articles as one or more blocks of whole groups.
    tagVELTErrorCode FlushPending();
    // Moves the pending articles into a new block node of the index and cuts it.
    tagVELTErrorCode PendingToBlock();
    // Moves the current node's articles behind the pending ones.
    tagVELTErrorCode MoveCurrentToPending();

    // The group being received: its distinct words and the bound of its packed size.
    int32_t groupWords_ = 0;
    uint32_t groupBytes_ = 0;
    // The blocks are complete on disk: only the key table and descriptor are still due.
    bool finished_ = false;
};

// Creators (outer, out, manager, descriptor): the out pointer is cleared first and set only on
// success; a failure releases the half-made object. 50 without an out pointer, manager or
// descriptor, 6 out of memory.
tagVELTErrorCode CreateModifyVoc(CVELT_IUnknown* outer, CVELT_IVoc** out,
                                 CVELT_IVocManager* manager, const tagVocSpec* vocSpec);
tagVELTErrorCode CreateCreateVoc(CVELT_IUnknown* outer, CVELT_IVoc** out,
                                 CVELT_IVocManager* manager, const tagVocSpec* vocSpec);
