// Component groups: which of them the installation includes on this machine.
#ifndef QM_INSTALL_COMPONENTS_H
#define QM_INSTALL_COMPONENTS_H

// Tests every condition of every component group and disables the groups
// with a condition that does not hold, so the file phase skips their files.
// Run once before the install worker starts, by the installing page and by
// the silent path alike.
void EvaluateComponentConditions();

#endif
