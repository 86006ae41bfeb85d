// The setup script's record stream and the script variables.
#ifndef QM_PACKAGE_SCRIPT_H
#define QM_PACKAGE_SCRIPT_H

// Hands every record of scriptBuffer to the record interpreter.
void WalkScript();
// A new string with every script variable replaced by its value.
char* ExpandVariables(const char* text);
const char* GetVariable(const char* name);

#endif
