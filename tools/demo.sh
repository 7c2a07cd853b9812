#!/bin/sh
# The demo: what every finished plug-in shows, written into OUT.
# Usage: tools/demo.sh BUILD_DIR OUT_DIR
set -eu
build=$1
out=$2
mkdir -p "$out"
export QUORELITE_LOG="${QUORELITE_LOG:-$PWD/$out/quorelite.log}"
host="$build/bin/quorelite"

echo "== The plug-ins"
"$host" list

echo
echo "== Meteorine's parameters (out/meteorine-params.txt, .json)"
"$host" params Meteorine > "$out/meteorine-params.txt"
"$host" params Meteorine --json > "$out/meteorine-params.json"
echo "82 parameters listed; with \"Terminate type\" on \"Infinity\" and \"Standard path\" on \"Line\":"
"$host" params Meteorine --set "Terminate type=Infinity" --set "Standard path=Line" \
  | tee "$out/meteorine-params-infinity-line.txt" \
  | grep -E '^ +(7|8|9|10|22|23|24|25|26|27|28|29) '

echo
echo "== The demo scene (out/scene.png): a crystal cut out by its alpha channel"
"$build/bin/demoscene" "$out/scene.png" 960 540

echo
echo "== Meteorine: 48 frames over the demo scene, emitted from the subject's alpha contour"
mkdir -p "$out/meteorine"
"$host" render Meteorine --input "$out/scene.png" --output "$out/meteorine/star_%04d.png" --frames 0-47 \
  --set "Standard path=Contour alpha channel" --set "Orientation=Perpendicularly" \
  --set "Mix with original=Add" --set "Initial speed=25" --set "Intensity=15" --set "Size=14" \
  --set "Gravity=-0.15" --set "Time life=30" --set "Color of particles=255,225,160" \
  --set "Type of halo=Simple" --set "Volume of halo=50" --set "Color rainbow=40"
sheet=""
for f in 0 6 12 18 24 30 36 42; do sheet="$sheet $out/meteorine/star_$(printf %04d $f).png"; done
# shellcheck disable=SC2086
"$build/bin/contactsheet" "$out/meteorine-sheet.png" 4 320 $sheet
echo "out/meteorine/star_0000.png .. star_0047.png, contact sheet out/meteorine-sheet.png"

echo
echo "== Sheenlace over the demo scene (out/sheenlace-*.png)"
"$host" params Sheenlace > "$out/sheenlace-params.txt"
"$host" params Sheenlace --json > "$out/sheenlace-params.json"
mkdir -p "$out/sheenlace"
# Twelve frames of sparkles on the crystals, moved by the place and size jitters.
"$host" render Sheenlace --input "$out/scene.png" --output "$out/sheenlace/sparkle_%02d.png" --frames 0-11 \
  --set "Mask type=Whole" --set "Mask fade=150" --set "Highlights density=70" --set "Size of highlights=6" \
  --set "Type of halo=Simple" --set "Place jitter=Swing2" --set "Place amplitude jitter=40" \
  --set "Place frequency jitter=30" --set "Size amplitude jitter=40" --set "Size frequency jitter=40"
"$build/bin/contactsheet" "$out/sheenlace-sequence.png" 3 640 "$out"/sheenlace/sparkle_*.png
echo "12 frames with place and size jitter: out/sheenlace-sequence.png"
# "Show mask" for each mask type, beside the scene itself. The scene's alpha
# is hard-edged, which the contour mask thins to nothing: the contour view is
# rendered at half size, where the host's averaging gives the edge its soft
# pixels.
mask() {
  name=$1
  shift
  "$host" render Sheenlace --input "$out/scene.png" --output "$out/sheenlace/mask-$name.png" \
    --set "Show mask=on" "$@"
}
mask 1-whole --set "Mask type=Whole" --set "Mask fade=100"
mask 2-color --set "Mask type=Color" --set "Mask color=110,170,230" --set "Color tension=30" --set "Mask fade=100"
mask 3-lighting --set "Mask type=Lighting" --set "Mask color=110,170,230" --set "Hue tension=10" \
  --set "Lighting tension=15" --set "Saturation tension=40" --set "Mask fade=100"
mask 4-hls-range --set "Mask type=HLS Range" --set "Hue minimum=50" --set "Hue maximum=65" \
  --set "Lighting minimum=50" --set "Lighting maximum=90" --set "Saturation minimum=30" --set "Mask fade=100"
mask 5-contour --set "Mask type=Contour" --downsample 2
"$build/bin/contactsheet" "$out/sheenlace-masks.png" 3 480 "$out/scene.png" "$out"/sheenlace/mask-*.png
echo "the scene and its Whole, Color, Lighting, HLS Range and Contour masks: out/sheenlace-masks.png"

echo
echo "== Glintora over the demo scene (out/glintora-*.png)"
"$host" params Glintora > "$out/glintora-params.txt"
"$host" params Glintora --json > "$out/glintora-params.json"
mkdir -p "$out/glintora"
# Every "Type of blink" at the tip of the tall crystal, whole (the tip sits
# against the transparent sky, which "Cut alpha" would cut away).
for type in 1 2 3 4 5 6 7 8 9 10 11; do
  "$host" render Glintora --input "$out/scene.png" --output "$out/glintora/type-$(printf %02d $type).png" \
    --set "Type of blink=$type" --set "Position=50,30" --set "Size=20" --set "Size 2=150" --set "Width=12" \
    --set "Angle=30" --set "Dispersion=20" --set "Value=80" --set "Cut alpha=off"
done
"$build/bin/contactsheet" "$out/glintora-types.png" 4 480 "$out/scene.png" "$out"/glintora/type-*.png
echo "the scene and the eleven types of blink: out/glintora-types.png"
# The default glint, cut by the scene's alpha, beside it whole.
"$host" render Glintora --input "$out/scene.png" --output "$out/glintora/cut-alpha-on.png" --set "Position=50,55"
"$host" render Glintora --input "$out/scene.png" --output "$out/glintora/cut-alpha-off.png" --set "Position=50,55" \
  --set "Cut alpha=off"
"$build/bin/contactsheet" "$out/glintora-cut-alpha.png" 2 640 "$out"/glintora/cut-alpha-on.png \
  "$out"/glintora/cut-alpha-off.png
echo "the default glint with and without \"Cut alpha\": out/glintora-cut-alpha.png"

echo
echo "== Effect Controls panels and preset sheets"
# The banner is every plug-in's first control, right below the panel's
# header: the pointer at (36,115) is on its About button.
"$build/bin/demoscene" "$out/preset-scene.png" 352 268 --opaque
for effect in $("$host" list | cut -d' ' -f1); do
  "$host" presets "$effect" > "$out/presets.txt" 2>/dev/null || continue
  name=$(echo "$effect" | tr 'A-Z' 'a-z')
  "$host" panel "$effect" --output "$out/$name-panel.png" --move 36,115
  mkdir -p "$out/$name-presets"
  frames=""
  while read -r preset section file; do
    # Meteorine's stars need time to leave their emitter: every preset is
    # shown at the 40th frame of its sequence. The other effects draw any
    # frame on its own.
    frameRange=39
    [ "$effect" = Meteorine ] && frameRange=0-39
    "$host" render "$effect" --preset "$preset" --input "$out/preset-scene.png" \
      --output "$out/$name-presets/${preset}_%04d.png" --frames "$frameRange"
    frames="$frames $out/$name-presets/${preset}_0039.png"
  done < "$out/presets.txt"
  # shellcheck disable=SC2086
  "$build/bin/contactsheet" "$out/$name-presets.png" 4 264 $frames
  echo "out/$name-panel.png, and every preset of $effect in out/$name-presets.png"
done
rm -f "$out/presets.txt"
