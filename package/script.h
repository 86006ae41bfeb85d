// The setup script: its record stream, the interpretation of each record
// into the application state, and the script variables.
#ifndef QM_PACKAGE_SCRIPT_H
#define QM_PACKAGE_SCRIPT_H

#include "util/platform.h"

// Hands every record of scriptBuffer (scriptSize bytes) to InterpretRecord,
// up to the terminating record; stops at a record that would not fit.
void WalkScript();
// Stores one record in the application state. Reports nothing: a payload
// that lacks an item leaves the record without effect, a value outside its
// range (a language id, a table) is ignored.
void InterpretRecord(LONG type, const BYTE* payload, DWORD length);

// A new string with every script variable, in definition order and ignoring
// case, replaced by its value; each variable is applied once, so a value
// never expands again within the same call. Null for null.
char* ExpandVariables(const char* text);
// The value of the first variable of that name (ignoring case), or null; it
// stays owned by the variable list.
const char* GetVariable(const char* name);
// Replaces the value of the first variable of that name, or defines it.
// False only when the new value cannot be stored.
bool SetVariable(const char* name, const char* value);

// The predefined key of a short root name (HKCR, HKCU, HKLM, HKU, HKPD,
// HKCC, HKDD, ignoring case), or null.
HKEY RootKeyFromName(const char* name);

// True when the screen has a font family of that face.
bool IsFontInstalled(const char* face);
// Makes the background image of an IMAGE record: the n bytes of a BMP file,
// followed by its placement line; appends it to the images array.
void LoadScriptBitmap(const BYTE* bmp, DWORD n);

#endif
