// Expanding the script variables' values into each other before the files
// are copied, so every value the installation uses is final.
#ifndef QM_INSTALL_VARIABLE_PASSES_H
#define QM_INSTALL_VARIABLE_PASSES_H

// Replaces every variable value by its expansion, pass after pass, until no
// value still names a variable (exact case). Values that name each other in
// a cycle would never settle: the passes stop after one more than there are
// variables, which is enough for any chain without a cycle. Yields the
// number of passes run.
int ExpandVariableValues();

#endif
