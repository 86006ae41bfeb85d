#!/bin/bash
# Refreshes the wizard gallery of the README: runs the end-to-end tests that
# photograph every wizard page in both dialog sets (build/screenshots/) and
# copies those pictures, cut to the wizard itself, into docs/screenshots/.
set -eu
cd "$(dirname "$0")/.."
ctest --test-dir build/host -R 'e2e\.test_wizard_(install|cancel)$' --output-on-failure
mkdir -p docs/screenshots
for set in 1 2; do
    for page in language welcome license readme destination start-menu ready installing finish; do
        shot=build/screenshots/wizard$set-$page.png
        [ -f "$shot" ] || { echo "missing $shot" >&2; exit 1; }
        # The screen around the wizard is plain, so trimming leaves the wizard.
        convert "$shot" -trim +repage -strip "docs/screenshots/wizard$set-$page.png"
    done
done
convert build/screenshots/wizard-cancel-question.png -trim +repage -strip docs/screenshots/wizard-cancel-question.png
echo "docs/screenshots/ refreshed"
