// The four passes of the registration.
#include "word/addin/registercommands.h"

namespace {

// The toolbar queries and commands take the context 0; buttons take the add-in id.
constexpr int16_t kToolbarContext = 0;

// One run of the registration over borrowed tables. Each pass walks its own table and finds the
// command behind a record through its commandId; the key, menu and button passes then pass on the
// macro name that RegisterMacros gave to Word, so that pass has to run first. Nothing is
// remembered between runs: what is already there is asked of Word, toolbar by toolbar and button
// by button.
class Registration {
public:
    // Keeps references to the tables and resources, which must outlive the object. The add-in id
    // keeps its 16 bits but turns signed for Word's calls: 40000 is passed as -25536.
    Registration(CVELT_IWordBasic* word, uint16_t addInId, uint16_t language,
                 const WllTables& tables, WllResources& resources)
        : word_(word), addInId_(static_cast<int16_t>(addInId)), language_(language), t_(tables),
          resources_(resources) {}

    void RegisterMacros();
    void RegisterCommandCodes();
    void AddMenuItems();
    // The one pass with a status, since a failed toolbar query must reach the caller.
    int16_t SyncToolbars();

private:
    bool SwitchedOn(int32_t commandId) const;
    const WllCommandRecord* CommandOf(int32_t commandId) const;
    // A button or menu record's command when it has a record and is switched on.
    const WllCommandRecord* ActiveCommand(int32_t commandId) const {
        // None for a command that is off and also for one that is on but lacks a record, so
        // callers need a single null test.
        return SwitchedOn(commandId) ? CommandOf(commandId) : nullptr;
    }
    bool NeedsToolbar(int32_t toolbarId) const;
    void SyncButton(const WllToolbarRecord& toolbar, const WllButtonRecord& button,
                    const WllCommandRecord& command);

    CVELT_IWordBasic* word_;
    int16_t addInId_;
    uint16_t language_;
    const WllTables& t_;
    WllResources& resources_;
};

// A null id list is fine as long as its count is 0; every command is then off.
bool Registration::SwitchedOn(int32_t commandId) const {
    for (int32_t i = 0; i < t_.commandIdCount; ++i)
        if (t_.commandIds[i] == commandId) return true;
    return false;
}

// The first record wins when an id is listed twice. The pointer leads into the caller's table.
const WllCommandRecord* Registration::CommandOf(int32_t commandId) const {
    for (int32_t i = 0; i < t_.commandCount; ++i)
        if (t_.commands[i].commandId == commandId) return &t_.commands[i];
    return nullptr;
}

void Registration::RegisterMacros() {
    for (int32_t i = 0; i < t_.commandCount; ++i) {
        const WllCommandRecord& command = t_.commands[i];
        if (!SwitchedOn(command.commandId)) continue;
        // Left uninitialised because LoadText ends the text itself, with an empty string when
        // nothing loads. sizeof passes the full room only because this is an array, not a pointer.
        char description[kWllDescriptionRoom];
        resources_.LoadText(command.descriptionStringId, language_, description,
                            sizeof description);
        // Word keeps what it can; the next macro is registered either way.
        (void)word_->AddMacroCommand(addInId_, command.macroName, description);
    }
}

void Registration::RegisterCommandCodes() {
    for (int32_t i = 0; i < t_.codeCount; ++i) {
        // A code whose command is off or has no record is passed over, and the rest of the table
        // still runs.
        const WllCommandRecord* command = ActiveCommand(t_.codes[i].commandId);
        if (!command) continue;
        (void)word_->AddKeyAssignment(0, t_.codes[i].code, command->macroName); // as above
    }
}

void Registration::AddMenuItems() {
    for (int32_t i = 0; i < t_.menuCount; ++i) {
        const WllMenuRecord& menu = t_.menus[i];
        const WllCommandRecord* command = ActiveCommand(menu.commandId);
        if (!command) continue;
        char caption[kWllCaptionRoom];
        resources_.LoadText(menu.captionStringId, language_, caption, sizeof caption);
        // Zeroed beforehand, so the name is a valid empty string if GetMenuName fails without
        // writing to it.
        char menuName[kWllMenuNameRoom] = {};
        // A menu Word does not name gets an empty name; Word then refuses the item itself.
        (void)word_->GetMenuName(static_cast<int16_t>(menu.menuNumber), menuName, sizeof menuName);
        (void)word_->AddMenuItem(addInId_, menuName, command->macroName, caption,
                                 static_cast<int16_t>(menu.position),
                                 static_cast<int16_t>(menu.menuField684)); // as above
    }
}

// One button with an active command is enough. With three buttons, two of them off, the toolbar
// stays and SyncButton sorts out each one.
bool Registration::NeedsToolbar(int32_t toolbarId) const {
    for (int32_t i = 0; i < t_.buttonCount; ++i)
        if (t_.buttons[i].toolbarId == toolbarId && ActiveCommand(t_.buttons[i].commandId))
            return true;
    return false;
}

// Compares what Word has with what is wanted. A button that is on and already found, or off and
// absent, is left alone, which is why a second run adds no duplicates.
void Registration::SyncButton(const WllToolbarRecord& toolbar, const WllButtonRecord& button,
                              const WllCommandRecord& command) {
    // 0 stands for "not found" throughout this method; any other value is the place Word reported.
    int32_t index = 0;
    if (word_->FindToolbarButton(kToolbarContext, toolbar.name, command.macroName, &index) !=
        worderror::Ok)
        index = 0; // an unanswered search counts as absent
    const bool on = SwitchedOn(button.commandId);
    if (!on && index != 0) {
        (void)word_->AddToolbar(kToolbarContext, toolbar.name, static_cast<int16_t>(index));
        return;
    }
    // Past this line the command is on and its button is missing, so what follows only adds.
    if (!on || index != 0) return;
    // The caption is used only when the record has neither a face nor a bitmap. With faceNumber 0
    // and bitmapId 12 the image call is made, even if the bitmap then fails to load.
    if (button.faceNumber == 0 && button.bitmapId == 0) {
        char text[kWllButtonTextRoom];
        resources_.LoadText(button.captionStringId, language_, text, sizeof text);
        (void)word_->AddToolbarButton(addInId_, toolbar.name, button.position, command.macroName,
                                      text);
        return;
    }
    void* bitmap = button.bitmapId != 0 ? resources_.LoadBitmap(button.bitmapId) : nullptr;
    // Without a bitmap the button gets its face only.
    (void)word_->AddToolbarButtonWithImage(addInId_, toolbar.name, button.position,
                                           command.macroName, button.faceNumber, bitmap);
    // Freed only after the call that hands it to Word, and only if one was loaded.
    if (bitmap) resources_.FreeBitmap(bitmap);
}

int16_t Registration::SyncToolbars() {
    for (int32_t i = 0; i < t_.toolbarCount; ++i) {
        const WllToolbarRecord& toolbar = t_.toolbars[i];
        int32_t exists = 0;
        const int16_t code = word_->ToolbarExists(kToolbarContext, toolbar.name, &exists);
        // Returns at once: toolbars earlier in the table have been handled, later ones are
        // untouched, and the macros, keys and menu items already added stay.
        if (code != worderror::Ok) return code;
        // Decided before any button is looked at, so a toolbar with nothing switched on goes as a
        // whole and its buttons are not searched for one by one.
        if (!NeedsToolbar(toolbar.toolbarId)) {
            if (exists) (void)word_->DeleteToolbar(kToolbarContext, toolbar.name); // as above
            continue;
        }
        // Comes before the button loop, whose searches and additions all name this toolbar.
        if (!exists) (void)word_->RunNamedCommand586(kToolbarContext, toolbar.name); // as above
        for (int32_t b = 0; b < t_.buttonCount; ++b) {
            const WllButtonRecord& button = t_.buttons[b];
            if (button.toolbarId != toolbar.toolbarId) continue;
            // CommandOf rather than ActiveCommand: a switched-off command must still reach
            // SyncButton, which needs its macro name to find the button left from an earlier run.
            const WllCommandRecord* command = CommandOf(button.commandId);
            if (command) SyncButton(toolbar, button, *command);
        }
    }
    return worderror::Ok;
}

} // namespace

int16_t RegisterWordCommandsWith(CVELT_IWordBasic* word, uint16_t addInId, uint16_t language,
                                 const WllTables& tables, WllResources& resources) {
    // Checked before the first pass, because all of them call through word without a test of their
    // own.
    if (!word) return worderror::NoDispatcher;
    Registration registration(word, addInId, language, tables, resources);
    registration.RegisterMacros();
    registration.RegisterCommandCodes();
    registration.AddMenuItems();
    return registration.SyncToolbars();
}

int16_t RegisterWordCommands(CVELT_IWordBasic* word, uint16_t addInId, uint16_t language,
                             const int32_t* commandIds, int32_t commandIdCount,
                             const WllCommandRecord* commands, int32_t commandCount,
                             const WllCommandCodeRecord* codes, int32_t codeCount,
                             const WllMenuRecord* menus, int32_t menuCount,
                             const WllToolbarRecord* toolbars, int32_t toolbarCount,
                             const WllButtonRecord* buttons, int32_t buttonCount, void* module) {
    // The values are matched by position, so their order must follow the members of WllTables,
    // each pointer with its count.
    const WllTables tables{commandIds, commandIdCount, commands, commandCount,
                           codes,      codeCount,      menus,    menuCount,
                           toolbars,   toolbarCount,   buttons,  buttonCount};
    // Owned here until the registration returns, since Registration holds only a reference to it.
    const std::unique_ptr<WllResources> resources = ModuleResources(module);
    return RegisterWordCommandsWith(word, addInId, language, tables, *resources);
}
