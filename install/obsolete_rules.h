// Which obsolete-file patterns the install worker acts on. A pattern comes
// from the project and the user's choices (the destination folder above
// all), so one that could reach beyond a product's own folders is refused.
#ifndef QM_INSTALL_OBSOLETE_RULES_H
#define QM_INSTALL_OBSOLETE_RULES_H

// True for a full path ("X:\folder\..." or "\\server\share\folder\...")
// whose folder lies below a drive's root or a share, with wildcards (* and
// ?) only in its last part, and without "." or ".." parts.
bool ObsoletePatternAllowed(const char* pattern);

// True when text holds * or ?.
bool HasWildcard(const char* text);

// The builder's check of an entry as a project writes it, before variables
// and placeholders have values: a full path, or one that begins with a
// variable or a folder placeholder followed by a backslash, that would pass
// the check above; and no wildcard right inside a placeholder's folder,
// which other programs share. Null when sound, else what is wrong.
const char* ObsoleteEntryMistake(const char* entry);

#endif
