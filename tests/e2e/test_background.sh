#!/bin/bash
# The full-screen background behind the wizard. A setup program with the
# background on shows a top-level window of class QuillmountBGWindow covering
# the screen and owning the frame; the screenshot shows the gradient's two
# ends in the top and bottom bands, a right-anchored text ending 20 pixels
# before the right edge, and pictures at the four anchors. Closing the background through its
# system menu asks the wizard's Cancel question; No keeps everything. Two
# texts at each edge stack away from it, measured on a second screenshot.
set -eu
QM_TIMEOUT=120
. "$(dirname "$0")/../rig/lib.sh"
. "$(dirname "$0")/wizard_lib.sh"

qm_begin
BG=QuillmountBGWindow
QUIT_BEFORE='Setup is not complete and Wizard Test will not be installed.

Do you want to quit Setup?'

src=$QM_TMP/src
WZ_OFFER='["en"]' wizard_sources "$src" 1 '[background]
gradient = ["#204080", "#802010"]

[[background.text]]
text = "%ProductName%"
x = 24
y = 16
size = 28
weight = 7
color = "#FFFFFF"
shadow = 2

[[background.text]]
text = "Right edge"
horizontal = "right"
x = 20
y = 100
size = 20
color = "#FFFF00"

[[background.image]]
file = "logo.bmp"
x = 400
y = 8

[[background.image]]
file = "logo.bmp"
horizontal = "right"
x = 24
y = 8

[[background.image]]
file = "logo.bmp"
vertical = "bottom"
x = 24
y = 24

[[background.image]]
file = "logo.bmp"
horizontal = "right"
vertical = "bottom"
x = 24
y = 24'
cp "$QM_ROOT/examples/tallybird/logo.bmp" "$src/logo.bmp"
qm_pack "$src/project.toml" "$QM_TMP/setup.exe"

qm_start setup "$QM_TMP/setup.exe"
on_page "$WZ_TITLE_WELCOME"

qm_log "the background covers the screen and owns the frame"
read -r left top right bottom <<<"$(qm_robot class "$BG")"
qm_assert_eq "0 1024 768" "$left $right $bottom" "client area of the background (left, right, bottom)"
[ "$top" -ge 0 ] && [ "$top" -lt 40 ] || qm_fail "client area starts at $top, below a caption at most"
qm_assert_eq "$BG" "$(qm_robot owner "$CAP")" "owner of the frame"

shot wizard-background
png=$QM_SHOTS/wizard-background.png
pixel() { convert "$png" -format "%[pixel:p{$1,$2}]" info:; }
# rgb R G B: how ImageMagick names an exact colour.
rgb() { convert xc:"rgb($1,$2,$3)" -format '%[pixel:p{0,0}]' info:; }

qm_log "the gradient's ends in the top and bottom bands, away from texts and pictures"
qm_assert_eq "$(rgb 32 64 128)" "$(pixel 512 $((top + 1)))" "top band"
qm_assert_eq "$(rgb 128 32 16)" "$(pixel 512 $((bottom - 1)))" "bottom band"
qm_assert_eq "$(rgb 128 32 16)" "$(pixel 5 $((bottom - 1)))" "bottom band at the left edge"

qm_log "the right-anchored text ends 20 pixels before the right edge"
# The ink of the yellow text, from a strip at the right below the first text
# (it stacks 100 pixels beneath that one).
box=$(convert "$png" -crop 400x120+624+$((top + 120)) +repage -fill black +opaque '#FFFF00' \
    -format '%@' info:)
ink_right=$((624 + $(sed -E 's/^([0-9]+)x[0-9]+\+([0-9]+)\+.*/\1+\2/' <<<"$box")))
gap=$((right - ink_right))
qm_log "its ink ends $gap pixels before the edge"
# The line's box ends where its last letter's advance ends; a glyph's side
# bearing may leave a pixel or two of it without ink.
[ "$gap" -ge 20 ] && [ "$gap" -le 23 ] || qm_fail "right text ends $gap pixels before the edge (box $box)"

qm_log "the pictures at their four anchors"
# logo.bmp's top left pixel, as drawn in each corner.
corner=$(convert "$QM_ROOT/examples/tallybird/logo.bmp" -format '%[pixel:p{0,0}]' info:)
qm_assert_eq "$corner" "$(pixel 400 $((top + 8)))" "top left picture"
qm_assert_eq "$corner" "$(pixel $((1024 - 24 - 32)) $((top + 8)))" "top right picture"
qm_assert_eq "$corner" "$(pixel 24 $((bottom - 24 - 32)))" "bottom left picture"
qm_assert_eq "$corner" "$(pixel $((1024 - 24 - 32)) $((bottom - 24 - 32)))" "bottom right picture"

qm_log "Close in the background's system menu asks the wizard's Cancel question"
qm_robot sysclose "$BG"
qm_assert_eq "$QUIT_BEFORE" "$(box_text)" "question after closing the background"
qm_robot click "$CAP" '&No'
qm_robot expect "$CAP" 1012 Cancel
on_page "$WZ_TITLE_WELCOME"
qm_robot class "$BG" >/dev/null
qm_assert_eq "$BG" "$(qm_robot owner "$CAP")" "owner after No"

qm_log "Cancel and Yes end the wizard and its background"
qm_robot click "$CAP" 1012
qm_robot click "$CAP" '&Yes'
qm_assert_eq 1 "$(qm_finish setup 30)" "exit code after Yes"

qm_log "texts with the same vertical anchor stack away from their edge"
# One line four times, green: top with offsets 10 then 5, bottom likewise,
# interleaved so that each edge keeps its own running offset.
stack_text() { printf '\n[[background.text]]\ntext = "Stack"\nvertical = "%s"\nx = 20\ny = %s\ncolor = "#00FF00"\n\n' "$1" "$2"; }
rm -rf "$src"
WZ_OFFER='["en"]' wizard_sources "$src" 1 "[background]
gradient = [\"#204080\", \"#802010\"]

$(stack_text top 10)$(stack_text bottom 10)$(stack_text top 5)$(stack_text bottom 5)"
qm_pack "$src/project.toml" "$QM_TMP/stack.exe"
qm_start stack "$QM_TMP/stack.exe"
on_page "$WZ_TITLE_WELCOME"
read -r left top right bottom <<<"$(qm_robot class "$BG")"
shot wizard-background-stack
# The first row of each run of rows with green ink in a strip at the left.
inks=$(convert "$QM_SHOTS/wizard-background-stack.png" -crop 200x$((bottom - top))+0+$top +repage \
    -fuzz 25% -fill white -opaque '#00FF00' -fill black +opaque white -scale "1x$((bottom - top))!" \
    -threshold 0 txt:- | awk -F'[,:]' '/white|#FFFFFF/ { y = $2; if (y != last + 1) printf "%d ", y; last = y }')
read -r t1 t2 b2 b1 rest <<<"$inks"
[ -n "$b1" ] && [ -z "${rest:-}" ] || qm_fail "expected four lines of ink, found rows $inks"
# The same line drawn four times: its height h follows from the first top
# and the first bottom text (10 from each edge), and each second text is
# h + 5 further from its edge.
h=$((bottom - top - 20 - (b1 - t1)))
qm_log "ink rows $inks: line height $h"
[ "$h" -gt 5 ] && [ "$h" -lt 40 ] || qm_fail "line height $h from ink rows $inks"
qm_assert_eq $((h + 5)) $((t2 - t1)) "second top text below the first"
qm_assert_eq $((h + 5)) $((b1 - b2)) "second bottom text above the first"
qm_robot click "$CAP" 1012
qm_robot click "$CAP" '&Yes'
qm_assert_eq 1 "$(qm_finish stack 30)" "exit code of the second setup"
