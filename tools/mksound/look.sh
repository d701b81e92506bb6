#!/bin/sh
# look.sh DIR OUT: the length and peak of every WAV file in DIR as a table,
# and a spectrogram of each in OUT (needs sox). For tuning the sounds by eye.
set -eu
[ $# -eq 2 ] || { echo "usage: look.sh DIR OUT" >&2; exit 2; }
command -v sox >/dev/null 2>&1 || { echo "look.sh: needs sox" >&2; exit 1; }
mkdir -p "$2"
printf '| sound | length (s) | peak (dBFS) | RMS (dBFS) |\n|---|---|---|---|\n'
for f in "$1"/*.wav; do
    n=$(basename "$f" .wav)
    sox "$f" -n stats 2>&1 | awk -v n="$n" '
        /^Pk lev dB/ {pk = $4} /^RMS lev dB/ {rms = $4} /^Length s/ {len = $3}
        END {printf "| %s | %.3f | %.1f | %.1f |\n", n, len, pk, rms}'
    sox "$f" -n remix - spectrogram -x 800 -y 257 -z 90 -t "$n" -o "$2/$n-spectrogram.png"
done
