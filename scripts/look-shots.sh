#!/usr/bin/env bash
# Saves the look shots of KALVO's and Survey's windows twice: FOLDER/100/ as
# on an ordinary screen and FOLDER/200/ on a screen scaled to 200 %
# (QT_SCALE_FACTOR=2), where every picture has twice the pixels each way.
# Builds the two screenshot programs first; needs xvfb-run.
#
#     scripts/look-shots.sh FOLDER
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -eq 1 ] || { echo "usage: scripts/look-shots.sh FOLDER" >&2; exit 2; }
out="$(realpath -m "$1")"
source "$top/scripts/deps.sh"
kalvo_build "$top" kalvo-lookshots survey_look
for scale in 1 2; do
    folder="$out/${scale}00"
    mkdir -p "$folder"
    # A screen large enough for the biggest window at twice its size.
    for program in "$top/build/tests/kalvo/kalvo-lookshots" "$top/build/tests/surveyui/survey_look"; do
        QT_SCALE_FACTOR=$scale xvfb-run -a -s '-screen 0 2560x1600x24' "$program" "$folder" >/dev/null
    done
    echo "Wrote $folder"
done
