// The application object of a Word add-in library: one static object per library, of a class the
// add-in derives from `AP_Wll`, reached by the entry point and Word's two add-in entries
// (entry/wllentry.cpp) through the add-in's `GetAddInApp`. It keeps the module instance, a Word
// automation object made at `wdAutoOpen` and given up at `wdAutoRemove`, Word's version and
// language, and the add-in id Word passed.
//
// The slot order is the framework's: never reorder, and add no virtual destructor.
#pragma once

#include <cstdint>

#include "word/layer/wordbasic.h"

class AP_Dll {
public:
    AP_Dll() = default;
    AP_Dll(const AP_Dll&) = delete;
    AP_Dll& operator=(const AP_Dll&) = delete;

    virtual int32_t OnProcessAttach() { return 1; }
    virtual int32_t OnProcessDetach() { return 1; }

    // The library's instance handle (an HINSTANCE under Win32), none before process attach.
    void* GetInstance() const { return instance_; }
    void SetInstance(void* instance) { instance_ = instance; }

protected:
    ~AP_Dll() = default;

private:
    void* instance_ = nullptr;
};

class AP_Wll : public AP_Dll {
public:
    // Makes a fresh Word automation object for the running Word (giving up one a previous open
    // left), then keeps the add-in id, Word's version and its language (0 when the query fails).
    // 1, or 0 when no object can be made.
    virtual int32_t OnAutoOpen(uint16_t addInId);
    // Clears the add-in id and gives up the Word automation object. 1.
    virtual int32_t OnAutoRemove();

    uint16_t GetWordVersion() const { return version_; }
    uint8_t GetWordMajorVersion() const { return static_cast<uint8_t>(version_ >> 8); }
    uint8_t GetWordMinorVersion() const { return static_cast<uint8_t>(version_ & 0xFF); }
    uint16_t GetWordLanguage() const { return language_; }
    uint16_t GetAutoOpenArg() const { return addInId_; }
    // Still owned by the object: no reference is added.
    CVELT_IWordBasic* GetWordBasic() const { return word_; }

protected:
    ~AP_Wll() = default;

private:
    CVELT_IWordBasic* word_ = nullptr;
    uint16_t version_ = 0;
    uint16_t language_ = 0;
    uint16_t addInId_ = 0;
};

// Supplied by each add-in: its one static application object, or none (then its load fails and
// Word's entries answer 0).
AP_Wll* GetAddInApp();
