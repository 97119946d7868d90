// The explanation window as the engine drives it: the popup beside the host's window that shows
// a rule's name and explanation. The engine holds one per grammar object (as its sub-object 6);
// the library shell supplies the real window through the factory, tests a scripted one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/component.h"

namespace velt::gram {

class CVELT_Grammar;

// The interface id under which the window answers QueryInterface.
inline constexpr VELT_IID kGramExplanationWindowId = 0x4752414D45585031ull;

class GramExplanationWindow : public CVELT_IUnknown {
public:
    // Whether its popup exists.
    virtual bool IsOpen() const = 0;
    // Places and creates the popup: at the rectangle it had after its last move or resize, else
    // at the caller's rectangle (none or empty: the lower right part of the owner). false when
    // the popup could not be made.
    virtual bool Open(void* owner, const void* rect, void* font, void* boldFont) = 0;
    // Copies of the rule's name and explanation (code page 1251; byte 2 separates paragraphs).
    virtual void SetTexts(const char* name, const char* explanation) = 0;
    // Shows the rule, refilling the lines when it is another one than shown; 0xFFFF nothing.
    virtual void ShowRule(uint16_t rule) = 0;
    // Destroys the popup (the object stays for a later Open).
    virtual void Close() = 0;

protected:
    ~GramExplanationWindow() = default;
};

// Makes a window for the grammar object, with one reference; none when it cannot be made.
using GramExplanationFactory = GramExplanationWindow* (*)(CVELT_Grammar* grammar);
void SetGramExplanationFactory(GramExplanationFactory factory);

// The window's first line: the label and the rule's name, a trailing ":" of the name dropped.
std::string ExplanationTitleLine(const char* label, const char* name);

// The lines of a text wrapped to a width: spaces before a line are skipped, a byte 2 gives a
// line of one space (a blank line) and ends the line before it; a line takes words while its
// measured width fits, and its first word even when that alone is wider.
std::vector<std::string>
WrapExplanationText(const char* text, int width,
                    const std::function<int(const char*, size_t)>& measure);

} // namespace velt::gram
