#!/usr/bin/env bash
# Generates every sound of the game with sox: the nine one-shot cues and the
# looping background tune, written to content/audio/ as 16-bit mono 44.1 kHz WAV.
#
#   Run:      bash tools/gen_sounds.sh [OUTPUT_DIR]      (default: content/audio)
#   Needs:    sox 14.4 (Debian package "sox": apt-get install -y sox)
#   Check:    sox --i content/audio/X.wav ; sox content/audio/X.wav -n stat
#
# The output is deterministic: sox runs in repeatable mode (-R, fixed noise
# seed) without dither (-D), and every length is given in samples where it
# matters, so running the script twice gives byte-identical files.
#
# Cues (file, what it sounds like, length, peak):
#   ButtonAudio     click/pop                         0.09 s  -6 dBFS
#   UnlockAudio     bright rising bell arpeggio       0.95 s  -3 dBFS
#   TearAudio       crackling rip with a whoosh       1.5 s   -3 dBFS
#   AddGoldAudio    two-note coin ding                0.6 s   -4.5 dBFS
#   ScreanAudio     comic rising/wobbling squeal      0.8 s   -3 dBFS
#   AddSpeedAudio   rising whoosh                     1.0 s   -3 dBFS
#   RoolAudio       bright bloop + pling (often)      0.35 s  -4 dBFS
#   WinAudio        brass fanfare with a held chord   ~3 s    -3 dBFS
#   BeDefeateAudio  sad descending "wah wah wah"      ~2.1 s  -3 dBFS
#   Background      32-bar loop in C (bass, pad, pluck arpeggio, lead, light
#                   drums), ~69.7 s at 22.05 kHz, sample-exact period, seamless
#                   wrap, -6 dBFS
#
# Sizes: one second of 16-bit mono 44.1 kHz is 88.2 KB, so the cues that need more
# than about 1.1 s (tear, fanfare, defeat) come out above 100 KB; the loop, at half
# that rate, is about 3 MB.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${1:-$ROOT/content/audio}
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

RATE=44100
SOX=(sox -R -D -V2)                     # repeatable, no dither, warnings on
FLOAT=(-e floating-point -b 32)         # working files keep full precision

# gen OUT SOX-EFFECTS... : render from the null input (synth ...) into a working file.
gen() { local out=$1; shift; "${SOX[@]}" -r $RATE -c 1 -n "${FLOAT[@]}" "$out" "$@"; }
# fx IN OUT EFFECTS... : run effects on a working file.
fx() { local in=$1 out=$2; shift 2; "${SOX[@]}" "$in" "${FLOAT[@]}" "$out" "$@"; }
# mix OUT (VOLUME FILE)... : sum working files, each at its own volume.
mix() {
    local out=$1; shift
    local args=()
    while (($#)); do args+=(-v "$1" "$2"); shift 2; done
    "${SOX[@]}" -m "${args[@]}" "${FLOAT[@]}" "$out"
}
# cat_files OUT FILES... : play files one after the other.
cat_files() { local out=$1; shift; "${SOX[@]}" "$@" "${FLOAT[@]}" "$out"; }
# finish IN NAME PEAK_DB [EFFECTS...] : final 16-bit file, peak normalised to PEAK_DB.
finish() {
    local in=$1 name=$2 peak=$3; shift 3
    "${SOX[@]}" "$in" -r $RATE -c 1 -e signed-integer -b 16 "$OUT/$name.wav" "$@" highpass 100 gain -n "$peak"
}
# A MIDI note number as a sox frequency: semitones from A4 (MIDI 69, 440 Hz).
n() { echo "%$(($1 - 69))"; }

# ---------------------------------------------------------------- ButtonAudio
# A short pitched pop: a fast downward sine chirp with a click-free envelope,
# a touch of triangle an octave below for body.
gen "$TMP/b1.wav" synth 0.09 sine 1900:620 fade q 0.002 0.09 0.075
gen "$TMP/b2.wav" synth 0.09 triangle 950:310 fade q 0.002 0.09 0.08
mix "$TMP/button.wav" 0.7 "$TMP/b1.wav" 0.35 "$TMP/b2.wav"
finish "$TMP/button.wav" ButtonAudio -6

# ---------------------------------------------------------------- UnlockAudio
# Bell-like notes C5 E5 G5 C6 E6, 85 ms apart, each ringing out; a little room.
unlock=()
i=0
for m in 72 76 79 84 88; do
    f=$TMP/u$m.wav
    gen "$f" synth 0.6 sine "$(n $m)" synth 0.6 sine mix "$(n $((m + 12)))" \
        synth 0.6 triangle mix "$(n $((m + 19)))" fade l 0.004 0.6 0.56
    fx "$f" "$TMP/up$m.wav" gain -10 pad "$(awk "BEGIN{print $i*0.085}")"
    unlock+=(1 "$TMP/up$m.wav")
    i=$((i + 1))
done
mix "$TMP/unlock_raw.wav" "${unlock[@]}"
fx "$TMP/unlock_raw.wav" "$TMP/unlock_rev.wav" highpass 200 pad 0 0.3 reverb 25 50 40 100 0 0
fx "$TMP/unlock_rev.wav" "$TMP/unlock.wav" trim 0 0.95 fade 0 0.95 0.15
finish "$TMP/unlock.wav" UnlockAudio -3

# ---------------------------------------------------------------- TearAudio
# Crackle: pink noise gated by a square wave whose rate speeds up (25 -> 70 Hz),
# high-passed like fabric; over a low whoosh that swells and fades.
gen "$TMP/t1.wav" synth 1.5 pinknoise synth 1.5 square amod 25-70 \
    highpass 900 equalizer 3000 1q +4 fade q 0.03 1.5 0.7 gain -6
gen "$TMP/t2.wav" synth 1.5 brownnoise gain -6 highpass 30 lowpass 1400 fade h 0.35 1.5 0.9
gen "$TMP/t3.wav" synth 0.35 pinknoise highpass 1500 fade q 0.005 0.35 0.3 gain -8
mix "$TMP/tear.wav" 1 "$TMP/t1.wav" 0.8 "$TMP/t2.wav" 0.6 "$TMP/t3.wav"
finish "$TMP/tear.wav" TearAudio -3

# ---------------------------------------------------------------- AddGoldAudio
# The classic coin: a short B5 then a ringing E6, square and sine, softened.
gen "$TMP/g1.wav" synth 0.08 square "$(n 83)" synth 0.08 sine mix "$(n 83)" fade q 0.002 0.08 0.01
gen "$TMP/g2.wav" synth 0.52 square "$(n 88)" synth 0.52 sine mix "$(n 88)" fade l 0.002 0.52 0.5
cat_files "$TMP/gold_raw.wav" "$TMP/g1.wav" "$TMP/g2.wav"
fx "$TMP/gold_raw.wav" "$TMP/gold.wav" gain -6 lowpass 5000
finish "$TMP/gold.wav" AddGoldAudio -4.5

# ---------------------------------------------------------------- ScreanAudio
# "Eeek!": a nasal sawtooth that leaps up a minor sixth, wobbles, then drops.
wobble=()
for _ in 1 2 3 4 5 6; do wobble+=("0,140,0.04" "0,-140,0.04"); done
gen "$TMP/s1.wav" synth 0.8 sawtooth 760 gain -10 bend -f 80 0,900,0.1 "${wobble[@]}" 0,-1300,0.16
fx "$TMP/s1.wav" "$TMP/scream.wav" equalizer 2600 1.2q +6 lowpass 6000 highpass 300 fade q 0.02 0.8 0.12
finish "$TMP/scream.wav" ScreanAudio -3

# ---------------------------------------------------------------- AddSpeedAudio
# Five overlapping bands of noise, each brighter and later than the one before,
# under a rising saw tone: a whoosh that climbs.
speed=()
i=0
for f in 400 700 1200 2000 3400; do
    gen "$TMP/w$f.wav" synth 0.4 pinknoise gain -6 sinc $((f * 7 / 10))-$((f * 14 / 10)) fade h 0.18 0.4 0.2
    fx "$TMP/w$f.wav" "$TMP/wp$f.wav" pad "$(awk "BEGIN{print $i*0.15}")"
    speed+=(1 "$TMP/wp$f.wav")
    i=$((i + 1))
done
gen "$TMP/wtone.wav" synth 1.0 sawtooth 180:900 gain -20 lowpass 2500 fade h 0.3 1.0 0.35
mix "$TMP/speed_raw.wav" "${speed[@]}" 1 "$TMP/wtone.wav"
fx "$TMP/speed_raw.wav" "$TMP/speed.wav" trim 0 1.0 fade 0 1.0 0.08
finish "$TMP/speed.wav" AddSpeedAudio -3

# ---------------------------------------------------------------- RoolAudio
# Heard on every swallow, so short, but bright enough to carry on a phone speaker: a
# "bloop" sweeping up (sine with a square an octave above for edge), a glassy "pling"
# on top and a breathy swoosh above 1.5 kHz; nothing below 250 Hz, where small
# speakers give nothing back.
gen "$TMP/r1.wav" synth 0.16 sine 620:1650 synth 0.16 square mix 1240:3300 fade q 0.004 0.16 0.07 gain -6
gen "$TMP/r2.wav" synth 0.28 sine "$(n 100)" synth 0.28 sine mix "$(n 112)" fade l 0.002 0.28 0.26 gain -8
fx "$TMP/r2.wav" "$TMP/r2p.wav" pad 0.07
gen "$TMP/r3.wav" synth 0.35 pinknoise highpass 1500 lowpass 7000 fade h 0.04 0.35 0.26 gain -12
mix "$TMP/rool_raw.wav" 1 "$TMP/r1.wav" 0.8 "$TMP/r2p.wav" 0.7 "$TMP/r3.wav"
fx "$TMP/rool_raw.wav" "$TMP/rool.wav" highpass 250 trim 0 0.35 fade 0 0.35 0.05
finish "$TMP/rool.wav" RoolAudio -4

# ---------------------------------------------------------------- WinAudio
# Ta-da-da-daaa, da-daaaa: brass (filtered saw + square) over a bass, ending on
# a held C major chord with a soft cymbal.
brass() { # brass OUT MIDI SECONDS
    gen "$1" synth "$3" sawtooth "$(n "$2")" synth "$3" square mix "$(n "$2")" \
        lowpass 2600 lowpass 4000 fade q 0.015 "$3" "$(awk "BEGIN{print ($3 > 0.5) ? 0.5 : 0.05}")" gain -12
}
win=()
while read -r start midi len vol; do
    brass "$TMP/wn$start$midi.wav" "$midi" "$len"
    fx "$TMP/wn$start$midi.wav" "$TMP/wnp$start$midi.wav" pad "$start"
    win+=("$vol" "$TMP/wnp$start$midi.wav")
done <<'EOF'
0.00 67 0.14 1
0.15 72 0.14 1
0.30 76 0.14 1
0.45 79 0.40 1
0.90 76 0.14 1
1.05 79 0.14 1
1.20 84 1.70 1
1.20 76 1.70 0.6
1.20 72 1.70 0.6
1.20 67 1.70 0.5
0.00 48 0.40 0.8
0.45 43 0.40 0.8
1.20 36 1.70 0.9
EOF
gen "$TMP/cym.wav" synth 1.6 pinknoise highpass 5000 fade l 0.005 1.6 1.55 gain -20
fx "$TMP/cym.wav" "$TMP/cymp.wav" pad 1.2
mix "$TMP/win_raw.wav" "${win[@]}" 1 "$TMP/cymp.wav"
fx "$TMP/win_raw.wav" "$TMP/win_rev.wav" pad 0 0.5 reverb 30 50 60 100 10 0
fx "$TMP/win_rev.wav" "$TMP/win.wav" trim 0 3.05 fade 0 3.05 0.25
finish "$TMP/win.wav" WinAudio -3

# ---------------------------------------------------------------- BeDefeateAudio
# Wah, wah, wah, waaah: G4 F#4 F4 then a long E4 that sags and wobbles.
horn() { # horn OUT MIDI SECONDS [EXTRA EFFECTS...]
    local out=$1 m=$2 len=$3; shift 3
    gen "$out" synth "$len" sawtooth "$(n "$m")" synth "$len" triangle mix "$(n "$m")" gain -12 "$@" \
        lowpass 1400 fade h 0.06 "$len" "$(awk "BEGIN{print $len*0.55}")"
}
horn "$TMP/d1.wav" 67 0.38
horn "$TMP/d2.wav" 66 0.38
horn "$TMP/d3.wav" 65 0.38
sad=()
for _ in 1 2 3 4 5 6 7; do sad+=("0,35,0.05" "0,-35,0.05"); done
horn "$TMP/d4.wav" 64 0.95 bend -f 80 0.1,-40,0.1 "${sad[@]}"
cat_files "$TMP/defeat_raw.wav" "$TMP/d1.wav" "$TMP/d2.wav" "$TMP/d3.wav" "$TMP/d4.wav"
fx "$TMP/defeat_raw.wav" "$TMP/defeat_rev.wav" pad 0 0.4 reverb 20 50 40 100 0 0
fx "$TMP/defeat_rev.wav" "$TMP/defeat.wav" trim 0 2.15 fade 0 2.15 0.15
finish "$TMP/defeat.wav" BeDefeateAudio -3

# ---------------------------------------------------------------- Background
# 32 bars of 4/4 on an eighth-note grid of exactly E samples (110.25 bpm), about 70 s,
# long enough not to be heard starting again. Four sections of 8 bars:
#   A   C  G  Am F  C  F  Dm G      the tune
#   B   F  G  Em Am F  G  C  C      a second tune
#   A'  C  G  Am F  C  F  Dm G      the tune again, its lead an octave up
#   C   Am F  C  G  Am F  Dm G      a lighter break (hats only for 4 bars), a snare
#                                   fill at the end leading back into A
# Every note fades out inside its own slot, so the bare loop wraps cleanly. The
# room reverb is applied to two periods back to back and the second period is
# kept, so the reverb tail of the end is already heard at the start. The bass is
# kept above 100 Hz and carries harmonics, so a phone speaker still gives the beat.
# The loop is written at 22.05 kHz (a third period on each side while resampling,
# so the wrap stays seamless), which keeps the file near 3 MB.
E=12000
BAR=$((8 * E))
BARS=32
PERIOD=$((BARS * BAR))
A_CHORDS=("60 64 67" "59 62 67" "57 60 64" "57 60 65" "60 64 67" "57 60 65" "57 62 65" "59 62 67")
B_CHORDS=("57 60 65" "59 62 67" "59 64 67" "57 60 64" "57 60 65" "59 62 67" "60 64 67" "60 64 67")
C_CHORDS=("57 60 64" "57 60 65" "60 64 67" "59 62 67" "57 60 64" "57 60 65" "57 62 65" "59 62 67")
chords=("${A_CHORDS[@]}" "${B_CHORDS[@]}" "${A_CHORDS[@]}" "${C_CHORDS[@]}")
roots=(48 43 45 41 48 41 38 43  41 43 40 45 41 43 48 48  48 43 45 41 48 41 38 43  45 41 48 43 45 41 38 43)
A_MELODY=(
    "79:2 76:2 79:2 81:1 79:1"
    "74:2 79:2 83:3 81:1"
    "84:2 83:1 81:1 76:4"
    "77:2 81:2 84:2 81:2"
    "79:2 76:2 72:2 76:1 79:1"
    "81:2 84:2 81:2 77:2"
    "77:2 76:1 74:1 81:4"
    "79:3 83:1 86:2 83:2"
)
B_MELODY=(
    "77:2 79:2 81:2 79:2"
    "79:2 81:2 83:2 86:2"
    "83:3 81:1 79:2 76:2"
    "76:2 79:2 81:4"
    "81:2 79:2 77:2 76:2"
    "74:2 77:2 79:2 83:2"
    "84:4 79:2 76:2"
    "72:2 76:2 79:4"
)
C_MELODY=(
    "76:4 72:2 76:2"
    "77:4 81:4"
    "79:2 76:2 72:4"
    "74:2 79:2 83:4"
    "81:2 84:2 81:2 76:2"
    "77:2 81:2 84:2 81:2"
    "77:2 81:2 86:2 84:2"
    "83:2 79:2 74:2 79:2"
)
melody=("${A_MELODY[@]}" "${B_MELODY[@]}" "${A_MELODY[@]}" "${C_MELODY[@]}")
# Per bar: the lead's shift from the written melody, and the drum pattern.
lead_shift=(-12 -12 -12 -12 -12 -12 -12 -12  -12 -12 -12 -12 -12 -12 -12 -12
            0 0 0 0 0 0 0 0  -12 -12 -12 -12 -12 -12 -12 -12)
drums=(full full full full full full full full  full full full full full full full full
       full full full full full full full full  hats hats hats hats full full full fill)
BG=$TMP/bg
mkdir -p "$BG"
gen "$BG/rest.wav" trim 0 ${E}s

# note_file TRACK MIDI SLOTS : cached note file of exactly SLOTS*E samples; prints its path.
note_file() {
    local track=$1 m=$2 d=$3
    local len=$((d * E)) f=$BG/$1_$2_$3.wav
    if [[ ! -f $f ]]; then
        case $track in
            bass) gen "$f" synth ${len}s triangle "$(n "$m")" synth ${len}s sawtooth mix "$(n "$m")" \
                      lowpass 1400 fade q 0.01 ${len}s 0.12 gain -12 ;;
            arp)  gen "$f" synth ${len}s pluck "$(n "$m")" gain -18 lowpass 5000 fade q 0.003 ${len}s 0.1 ;;
            lead) gen "$f" synth ${len}s triangle "$(n "$m")" synth ${len}s square mix "$(n "$m")" \
                      lowpass 2200 fade q 0.02 ${len}s 0.1 gain -16 ;;
        esac
    fi
    echo "$f"
}
# drum_file NAME : one slot holding a drum hit.
drum_file() {
    local f=$BG/drum_$1.wav
    if [[ ! -f $f ]]; then
        case $1 in
            kick)  gen "$f" synth 6000s sine 140:45 fade q 0.002 6000s 5000s gain -6 pad 0 $((E - 6000))s ;;
            snare) gen "$TMP/sn1.wav" synth 5000s pinknoise bandpass 2200 0.8q fade q 0.001 5000s 4800s gain -10
                   gen "$TMP/sn2.wav" synth 5000s sine 210:160 fade q 0.001 5000s 4500s gain -12
                   mix "$TMP/sn.wav" 1 "$TMP/sn1.wav" 1 "$TMP/sn2.wav"
                   fx "$TMP/sn.wav" "$f" pad 0 $((E - 5000))s ;;
            hat)   gen "$f" synth 1800s whitenoise gain -14 highpass 7000 fade q 0.001 1800s 1700s pad 0 $((E - 1800))s ;;
        esac
    fi
    echo "$f"
}

bass=() arp=() lead=() pads=() kick=() snare=() hat=()
for ((b = 0; b < BARS; b++)); do
    read -r c1 c2 c3 <<<"${chords[b]}"
    r=${roots[b]}
    # Bass: root (3 eighths), root, fifth (2), octave (2).
    r=$((r + 12))  # above 100 Hz: small speakers
    bass+=("$(note_file bass "$r" 3)" "$(note_file bass "$r" 1)" \
           "$(note_file bass $((r + 7)) 2)" "$(note_file bass $((r + 12)) 2)")
    # Pluck arpeggio an octave above the pad voicing.
    for k in 1 2 3 4 3 2 1 2; do
        case $k in 1) m=$((c1 + 12)) ;; 2) m=$((c2 + 12)) ;; 3) m=$((c3 + 12)) ;; 4) m=$((c1 + 24)) ;; esac
        arp+=("$(note_file arp "$m" 1)")
    done
    # Lead (mostly an octave below the written melody, so it sits under the sparkle).
    for ev in ${melody[b]}; do
        lead+=("$(note_file lead $((${ev%%:*} + lead_shift[b])) "${ev##*:}")")
    done
    # Pad: the bar's triad, soft, swelling in and out within the bar.
    f=$BG/pad_$b.wav
    gen "$f" synth ${BAR}s sine "$(n "$c1")" synth ${BAR}s sine mix "$(n "$c2")" \
        synth ${BAR}s sine mix "$(n "$c3")" synth ${BAR}s triangle mix "$(n $((c1 + 12)))" \
        tremolo 4 15 fade h 0.25 ${BAR}s 0.5 gain -14
    pads+=("$f")
    # Drums: kick on 1 and 3 (and a pickup before the loop point), snare on 2 and 4, hats off
    # the beat; the break keeps the hats only, the fill adds snares at the end of the bar.
    beat=1 fill=0
    [[ ${drums[b]} == hats ]] && beat=0
    [[ ${drums[b]} == fill ]] && fill=1
    for ((s = 0; s < 8; s++)); do
        if ((beat && (s == 0 || s == 4 || (b == BARS - 1 && s == 7)))); then kick+=("$(drum_file kick)"); else kick+=("$BG/rest.wav"); fi
        if ((beat && (s == 2 || s == 6 || (fill && (s == 5 || s == 7))))); then
            snare+=("$(drum_file snare)")
        else snare+=("$BG/rest.wav"); fi
        if ((s % 2 == 1)); then hat+=("$(drum_file hat)"); else hat+=("$BG/rest.wav"); fi
    done
done
for t in bass arp lead pads kick snare hat; do
    declare -n parts=$t
    cat_files "$BG/track_$t.wav" "${parts[@]}"
done
mix "$BG/loop.wav" 1.0 "$BG/track_bass.wav" 0.8 "$BG/track_arp.wav" 0.9 "$BG/track_lead.wav" \
    0.8 "$BG/track_pads.wav" 0.8 "$BG/track_kick.wav" 0.35 "$BG/track_snare.wav" 0.3 "$BG/track_hat.wav"
cat_files "$BG/loop2.wav" "$BG/loop.wav" "$BG/loop.wav"
fx "$BG/loop2.wav" "$BG/loop_rev.wav" reverb 25 50 70 100 0 0
fx "$BG/loop_rev.wav" "$BG/loop_one.wav" trim ${PERIOD}s
cat_files "$BG/loop3.wav" "$BG/loop_one.wav" "$BG/loop_one.wav" "$BG/loop_one.wav"
fx "$BG/loop3.wav" "$BG/loop3_low.wav" highpass 90 rate -v 22050
"${SOX[@]}" "$BG/loop3_low.wav" -r 22050 -c 1 -e signed-integer -b 16 "$OUT/Background.wav" \
    trim $((PERIOD / 2))s $((PERIOD / 2))s gain -n -6

# Summary: length, size, peak and RMS of every file; for the loop also the step
# across the wrap point next to the average step between neighbouring samples.
for f in ButtonAudio UnlockAudio TearAudio AddGoldAudio ScreanAudio AddSpeedAudio RoolAudio WinAudio BeDefeateAudio Background; do
    levels=$("${SOX[@]}" "$OUT/$f.wav" -n stats 2>&1 | awk '/^Pk lev dB/{pk=$4} /^RMS lev dB/{rms=$4} END{printf "peak %6.2f dB  rms %6.2f dB", pk, rms}')
    printf '%-15s %7.3f s %8d bytes  %s\n' "$f" "$(soxi -D "$OUT/$f.wav")" "$(stat -c %s "$OUT/$f.wav")" "$levels"
done
"${SOX[@]}" "$OUT/Background.wav" -t dat - | awk '
    /^;/ {next}
    {v[++n] = $2}
    END {
        for (i = 2; i <= n; i++) { d = v[i] - v[i-1]; s += (d < 0 ? -d : d) }
        w = v[1] - v[n]
        printf "Background loop: step across the wrap %.5f, mean step %.5f\n", (w < 0 ? -w : w), s / (n - 1)
    }'
