#!/bin/bash
# Refreshes the gallery of the README: runs the end-to-end tests that
# photograph every wizard page and the uninstaller's dialog in both dialog
# sets (build/screenshots/) and copies those pictures, cut to the dialogs
# themselves, into docs/screenshots/.
set -eu
cd "$(dirname "$0")/.."
ctest --test-dir build/host -R 'e2e\.test_(wizard_(install|cancel)|uninstall_(roundtrip|in_use)|background)$' --output-on-failure
mkdir -p docs/screenshots
for set in 1 2; do
    for page in language welcome license readme destination start-menu ready installing finish; do
        shot=build/screenshots/wizard$set-$page.png
        [ -f "$shot" ] || { echo "missing $shot" >&2; exit 1; }
        # The screen around the wizard is plain, so trimming leaves the wizard.
        convert "$shot" -trim +repage -strip "docs/screenshots/wizard$set-$page.png"
    done
done
for shot in wizard-cancel-question uninstall1-progress uninstall2-progress uninstall1-finish uninstall2-finish \
    uninstall2-shared-question; do
    [ -f "build/screenshots/$shot.png" ] || { echo "missing build/screenshots/$shot.png" >&2; exit 1; }
    convert "build/screenshots/$shot.png" -trim +repage -strip "docs/screenshots/$shot.png"
done
# The background fills the screen: that picture is kept whole.
convert build/screenshots/wizard-background.png -strip docs/screenshots/wizard-background.png
echo "docs/screenshots/ refreshed"
