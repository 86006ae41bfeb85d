// Obsolete files: what an earlier version of the product left that this one
// no longer wants, removed by the install worker before its file phase.
#ifndef QM_INSTALL_OBSOLETE_FILES_H
#define QM_INSTALL_OBSOLETE_FILES_H

// Moves every file and folder that an entry of obsoleteEntries names (after
// placeholders and variables) into the temporary folder, naming each in the
// rollback log so that a rollback puts it back. Patterns that could reach
// beyond a product's folders, the resolved placeholder folders and items
// that cannot be moved are left (the last count as an error). False when
// the installation was cancelled.
bool RemoveObsoleteFiles();

// The installation's end: a completed one deletes what was set aside; after
// a rollback, which put the items back, anything still aside stays in the
// temporary folder rather than being lost.
void EndObsoleteFiles(bool completed);

#endif
