// The record interpreter: each record of the setup script is stored in the
// application state, where the wizard, the install worker and the rest read
// it later. Nothing here is shown to the user; a record that lacks an item
// or names something out of range changes nothing.
#include "package/format.h"
#include "package/record_items.h"
#include "package/script.h"
#include "package/script_system.h"
#include "package/shortcut_kinds.h"
#include "state/app_state.h"
#include "system/folders.h"
#include "util/heap.h"
#include "util/text.h"

static const char kDefaultFace[] = "MS Sans Serif";
static const char kPreferredFace[] = "Tahoma";

enum { DEFAULT_ACTION_PAGE = PAGE_FINISH };

// Replaces an owned string field.
static void ReplaceText(char*& field, char* text) {
    MemRelease(field);
    field = text;
}

static void AppendExpanded(StringList list, const char* line) {
    char* expanded = ExpandFolderPlaceholders(line);
    ListAppend(list, expanded);
    MemRelease(expanded);
}

// 0xRRGGBB as the system's colour value (red in the low byte).
static COLORREF SwapRedBlue(DWORD rgb) {
    return (rgb & 0xFF00FF00) | (rgb & 0xFF) << 16 | (rgb >> 16 & 0xFF);
}

// ---- VARIABLE, PAGES, LICENSE, README -------------------------------------

static void DefineVariable(const VariableItems& v) {
    char* expanded = ExpandFolderPlaceholders(v.value);
    // The lists stay parallel even when one append fails.
    int at = ListAppend(app.variableNames, v.name);
    if (at >= 0 && !ListSet(app.variableValues, at, expanded)) ListRemove(app.variableNames, at);
    MemRelease(expanded);
}

static void EnablePages(const PagesItems& p) {
    for (int i = 0; i < SCRIPT_PAGE_COUNT; ++i) {
        app.pages[i].enabled = p.pages.shown[i] != 0;
        app.pages[i].dialogId = FIRST_PAGE_DIALOG + i + app.dialogSetOffset;
    }
}

static void StoreText(const LineItems& l, char*& field) { ReplaceText(field, StrDuplicate(l.text)); }

// ---- MESSAGE and LANGUAGES ------------------------------------------------

// The list a message text goes to, or null for a table that does not exist.
static StringList MessageList(BYTE table, WORD language) {
    if (table <= TABLE_LAST_PAGE) return app.pages[table].texts[language];
    if (table == TABLE_SETUP_MESSAGES) return app.messagesA[language];
    if (table == TABLE_ERROR_MESSAGES) return app.messagesB[language];
    if (table == TABLE_CAPTIONS) return app.messagesC[language];
    return 0;
}

static void StoreMessage(const MessageItems& m) {
    if (m.language >= SCRIPT_LANGUAGE_LIMIT) return;
    StringList list = MessageList(m.table, m.language);
    if (!list) return;
    if (m.table > TABLE_LAST_PAGE) {
        ListSet(list, m.number, m.text);
        return;
    }
    char* expanded = ExpandFolderPlaceholders(m.text);
    ListSet(list, m.number, expanded);
    MemRelease(expanded);
}

// The user's language when it is offered and automatic choice is on,
// otherwise the first language offered. Ids that cannot be stored are left
// out; with none left the language stays as it was.
static void OfferLanguages(const LanguagesItems& l) {
    WORD user = UserLanguageId();
    WORD chosen = 0xFFFF, first = 0xFFFF;
    for (DWORD i = 0; i < l.ids.count; ++i) {
        WORD id = WordAt(l.ids, i);
        if (id >= SCRIPT_LANGUAGE_LIMIT) continue;
        PtrArrayAppend(app.languages, (void*)(size_t)id);
        if (first == 0xFFFF) first = id;
        if (l.autoSelect && id == user) chosen = id;
    }
    if (chosen == 0xFFFF) chosen = first;
    if (chosen != 0xFFFF) app.currentLanguage = chosen;
}

// ---- GRADIENT, ACCENT, REQUIREMENTS ---------------------------------------

static void StoreGradient(const GradientItems& g) {
    app.backgroundEnabled = 1;
    app.gradientFrom = SwapRedBlue(g.from);
    app.gradientTo = SwapRedBlue(g.to);
}

static void StoreRequirements(const RequirementsItems& r) {
    char** fields[] = {&app.RequiredWindows, &app.RequiredDirectX, &app.RequiredIE,
                       &app.RequiredAccess, &app.RequiredDotNet};
    const char* texts[] = {r.windows, r.directX, r.ie, r.access, r.dotNet};
    for (int i = 0; i < 5; ++i) ReplaceText(*fields[i], StrDuplicate(texts[i]));
    app.AdminRequired = r.admin;
}

// ---- PRODUCT ------------------------------------------------------------------

// The face cut to what the state's array holds.
static void CopyFace(char* face, const char* text) {
    int n = 0;
    for (; n < FONT_FACE_SIZE - 1 && text[n]; ++n) face[n] = text[n];
    face[n] = 0;
}

// "face,0xRRGGBB": the face (cut to fit) if the screen has it, else the
// default face; and the colour.
static void ApplyFontLine(const char* line, char* face, COLORREF& colour) {
    SplitFields(line, true);
    const char* wanted = *Field(0) ? Field(0) : kPreferredFace;
    CopyFace(face, wanted);
    colour = SwapRedBlue((DWORD)FieldNumber(1));
    if (!IsFontInstalled(face)) CopyFace(face, kDefaultFace);
}

// "ROOT,key,value name": a non-empty text value there becomes the default
// of %InstallPath%. A key may be written with a leading backslash.
static void ApplyInstallPathDefault(const char* line) {
    SplitFields(line, true);
    HKEY root = RootKeyFromName(Field(0));
    if (!root) return;
    const char* key = Field(1);
    while (*key == '\\') ++key;
    char* value = ReadScriptRegistryValue(root, key, Field(2));
    if (value && *value) SetVariable("%InstallPath%", value);
    MemRelease(value);
}

static void ApplyLaunchText(const char* text, char*& field, BYTE& enabled) {
    ReplaceText(field, ExpandFolderPlaceholders(text));
    enabled = field && *field;
}

static void ApplyProduct(const ProductItems& p) {
    ReplaceText(app.productKeyName, StrDuplicate(p.keyName));
    ReplaceText(app.productName, StrDuplicate(p.name));
    ApplyFontLine(p.textFont, app.textFontFace, app.textColor);
    app.colorA = p.colorA;
    app.colorB = p.colorB;
    ApplyFontLine(p.titleFont, app.titleFontFace, app.titleColor);
    app.colorC = p.colorC;
    app.welcomeInHeaderColor = (p.options & PRODUCT_WELCOME_IN_HEADER_COLOR) != 0;
    app.backgroundHasCaption = (p.options & PRODUCT_BACKGROUND_CAPTION) != 0;
    ApplyInstallPathDefault(p.installPath);
    ApplyLaunchText(p.openAfter, app.openAfterInstall, app.openAfterInstallEnabled);
    ApplyLaunchText(p.runAfter, app.runAfterInstall, app.runAfterInstallEnabled);
    app.dialogSetOffset = p.flags & PRODUCT_SECOND_DIALOG_SET ? SECOND_SET_OFFSET : 0;
    app.groupChoice = (p.flags & PRODUCT_GROUP_CHOICE) != 0;
    app.desktopChoice = (p.flags & PRODUCT_DESKTOP_CHOICE) != 0;
    app.quickLaunchChoice = (p.flags & PRODUCT_QUICK_LAUNCH_CHOICE) != 0;
    app.restartRequired = app.restartChoice = (p.flags & PRODUCT_RESTART) != 0;
    app.uninstallSupport = (p.flags & PRODUCT_UNINSTALL_SUPPORT) != 0;
    ReplaceText(app.windowCaption, Join(app.productName, " Setup"));
    app.noMakerLink = (p.moreFlags & PRODUCT_NO_MAKER_LINK) != 0;
    app.verifyPackageChecksum = (p.moreFlags & PRODUCT_VERIFY_CHECKSUM) != 0;
}

// ---- SHORTCUT, RUN, REGISTRATION ------------------------------------------------

static void StoreShortcut(const LineItems& l) {
    const char* line = l.text;
    ListAppend(app.shortcuts, line);
    unsigned kinds = ShortcutKindsOf(line);
    for (int i = 0; i < SHORTCUT_KIND_COUNT; ++i)
        if (HasShortcutKind(kinds, i)) app.shortcutKinds[i] = app.shortcutKindChecked[i] = 1;
}

// The list a page action goes to: a page's own (1..12 = page + 1), the
// start-up list (0), the worker's list (-1), or none.
static StringList ActionList(LONG page, bool registration) {
    if (page >= 1 && page <= SCRIPT_PAGE_COUNT) {
        PageRecord& record = app.pages[page - 1];
        return registration ? record.registrations : record.runs;
    }
    if (page == 0) return registration ? app.startupRegistrations : app.startupRuns;
    if (page == -1) return registration ? app.workerRegistrations : app.workerRuns;
    return 0;
}

// Seven fields, one of them the page; the other six are stored joined by
// commas, in their order.
static void StorePageAction(const LineItems& l, bool registration) {
    char* expanded = ExpandFolderPlaceholders(l.text);
    if (!expanded) return;
    SplitFields(expanded, true);
    MemRelease(expanded);
    int pageField = registration ? 4 : 3;
    LONG page = *Field(pageField) ? FieldNumber(pageField) : (LONG)DEFAULT_ACTION_PAGE;
    StringList list = ActionList(page, registration);
    if (!list) return;
    const char* kept[6];
    for (int i = 0, k = 0; i < 7; ++i)
        if (i != pageField) kept[k++] = Field(i);
    char* head = Join(kept[0], ",", kept[1], ",", kept[2], ",");
    char* joined = Join(head, kept[3], ",", kept[4], ",", kept[5]);
    if (head && joined) ListAppend(list, joined);
    MemRelease(joined);
    MemRelease(head);
}

static void StoreLine(const LineItems& l, StringList list) { AppendExpanded(list, l.text); }

// ---- IMAGE and COMPONENT ---------------------------------------------------------

static void StoreComponent(const ComponentItems& items) {
    ComponentGroup group = {1, StrDuplicate(items.name), 0};
    ListCreate(group.conditions, LIST_GROWTH);
    const char* line = items.conditions.first;
    for (DWORD i = 0; i < items.conditions.count; ++i, line = NextText(line))
        AppendExpanded(group.conditions, line);
    if (RecArrayAppend(app.componentGroups, &group) < 0) {
        MemRelease(group.name);
        ListDestroy(group.conditions);
    }
}

// ---- SCOPE -------------------------------------------------------------------------

// The builder writes this record first, so every placeholder expanded at load
// already names the user's own folders.
static void ApplyScope(const ScopeItems& s) {
    app.perUser = (s.flags & SCOPE_CURRENT_USER) != 0;
    if (app.perUser) UsePersonalFolders();
}

// ---- the walk ------------------------------------------------------------------

void InterpretRecord(LONG type, const BYTE* payload, DWORD length) {
    ScriptRecord record = {type, length, payload};
    RecordItems r;
    if (!DecodeRecord(record, r)) return;
    switch (type) {
    case RECORD_VARIABLE: DefineVariable(r.variable); break;
    case RECORD_PAGES: EnablePages(r.pages); break;
    case RECORD_LICENSE: StoreText(r.line, app.licenseText); break;
    case RECORD_README: StoreText(r.line, app.readmeText); break;
    case RECORD_MESSAGE: StoreMessage(r.message); break;
    case RECORD_LANGUAGES: OfferLanguages(r.languages); break;
    case RECORD_GRADIENT: StoreGradient(r.gradient); break;
    case RECORD_ACCENT: app.accentColor = r.accent.colour; break;
    case RECORD_PRODUCT: ApplyProduct(r.product); break;
    case RECORD_SHORTCUT: StoreShortcut(r.line); break;
    case RECORD_REGISTRY: StoreLine(r.line, app.registryEntries); break;
    case RECORD_INI: StoreLine(r.line, app.iniEntries); break;
    case RECORD_RUN: StorePageAction(r.line, false); break;
    case RECORD_REGISTRATION: StorePageAction(r.line, true); break;
    case RECORD_ASSOCIATION: StoreLine(r.line, app.fileAssociations); break;
    case RECORD_REQUIREMENTS: StoreRequirements(r.requirements); break;
    case RECORD_TEXT_ITEM: StoreLine(r.line, app.textItems); break;
    // The placement line follows the BMP, where LoadScriptBitmap finds it.
    case RECORD_IMAGE: LoadScriptBitmap(r.image.bitmap.data, r.image.bitmap.size); break;
    case RECORD_COMPONENT: StoreComponent(r.component); break;
    case RECORD_OBSOLETE: StoreLine(r.line, app.obsoleteEntries); break;
    case RECORD_SCOPE: ApplyScope(r.scope); break;
    default: break;
    }
}

void WalkScript() {
    if (!app.scriptBuffer) return;
    ScriptStream stream = MakeScriptStream(app.scriptBuffer, app.scriptSize);
    ScriptRecord record;
    while (NextRecord(stream, record) == STEP_RECORD)
        InterpretRecord(record.type, record.payload, record.length);
}
