# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== Lensaura's parameters (out/lensaura-params.txt, .json)"
"$host" params Lensaura > "$out/lensaura-params.txt"
"$host" params Lensaura --json > "$out/lensaura-params.json"
echo "127 parameters listed; the controls of the elements that are off by default are greyed out:"
grep -c ' disabled' "$out/lensaura-params.txt" || true

mkdir -p "$out/lensaura"
# lensaura OUTPUT SETTING...: the flare over the demo scene, its light in
# the sky at the upper left and its axis running down through the crystals
# to the lower right.
lensaura() {
  output=$1
  shift
  "$host" render Lensaura --input "$out/scene.png" --output "$output" \
    --set "Position of flare=28,26" --set "Position of center=58,58" "$@"
}

# render NAME SETTING...: one frame with every element off but those the
# settings switch on.
render() {
  name=$1
  shift
  lensaura "$out/lensaura/$name.png" --set "Type of halo=None" --set "Crown use=off" \
    --set "Type of regular rays=None" --set "Type of chroma rays=None" --set "Type of lens spread=None" \
    --set "Type of chroma hoop=None" --set "Ring use=off" --set "Type of sunshade=None" \
    --set "Aperture gleam use=off" --set "Type of fascia=None" "$@"
}

# sheet SHEET NAME...: the frames of NAME... in one contact sheet.
sheet() {
  file=$1
  shift
  frames=""
  for name in "$@"; do frames="$frames $out/lensaura/$name.png"; done
  # shellcheck disable=SC2086
  "$build/bin/contactsheet" --labels "$out/$file" 3 400 $frames
}

echo
echo "== Lensaura: each element alone over the demo scene (out/lensaura-elements.png)"
render halo --set "Type of halo=Type of halo 3"
render fascia --set "Type of fascia=Type 1"
render sunshade --set "Type of sunshade=Shade"
render aperture-gleam --set "Aperture gleam use=on" --set "Value of aperture=80"
render ring --set "Ring use=on" --set "Value of ring=70"
render lens-spread --set "Type of lens spread=Flares Type 3"
render crown --set "Crown use=on"
render chroma-rays --set "Type of chroma rays=Type 1" --set "Count of chroma rays=6"
render regular-rays --set "Type of regular rays=Type 1"
render chroma-hoop --set "Type of chroma hoop=Chroma hook type 1"
sheet lensaura-elements.png halo fascia sunshade aperture-gleam ring lens-spread crown chroma-rays regular-rays \
  chroma-hoop
echo "halo, fascia, sunshade, aperture gleam, ring, lens spread, crown, chroma rays, regular rays, chroma hoop"

echo
echo "== Lensaura: the types of each element alone (out/lensaura-<element>.png)"
names=""
for t in 2 3 4 5; do
  render "halo-type-$t" --set "Type of halo=$t" --set "Rotate of halo=20"
  names="$names halo-type-$t"
done
for m in 2 3 4 5; do
  render "halo-moire-$m" --set "Type of halo=Type of halo 1" --set "Moire type of halo=$m" --set "Moire value=90"
  names="$names halo-moire-$m"
done
# shellcheck disable=SC2086
sheet lensaura-halo.png $names
echo "out/lensaura-halo.png: the four halos, then the four moire patterns"

names=""
for t in 2 3 4 5 6; do
  render "regular-rays-type-$t" --set "Type of regular rays=$t" --set "Count of regular rays=8" \
    --set "Size dispersion=30" --set "Value dispersion=20"
  names="$names regular-rays-type-$t"
done
for t in 2 3; do
  render "chroma-rays-type-$t" --set "Type of chroma rays=$t" --set "Count of chroma rays=6" \
    --set "Rainbow of chroma rays=120"
  names="$names chroma-rays-type-$t"
done
for density in 8 30; do
  render "crown-density-$density" --set "Crown use=on" --set "Density of crown=$density" \
    --set "Rainbow of crown=40"
  names="$names crown-density-$density"
done
# shellcheck disable=SC2086
sheet lensaura-rays.png $names
echo "out/lensaura-rays.png: the five regular rays, the two chroma rays, two crowns of chaos"

names=""
for t in 2 3 4 5 6 7 8 9 10 11 12 13; do
  render "lens-spread-type-$t" --set "Type of lens spread=$t" --set "Value of lens spread=90"
  names="$names lens-spread-type-$t"
done
# shellcheck disable=SC2086
sheet lensaura-lens-spread.png $names
echo "out/lensaura-lens-spread.png: the twelve lens spreads"

names=""
for t in 2 3 4 5 6 7 8; do
  render "chroma-hoop-type-$t" --set "Type of chroma hoop=$t" --set "Completeness of chroma hoop=70" \
    --set "Rotate of chroma hoop=30"
  names="$names chroma-hoop-type-$t"
done
render chroma-hoop-ellipse --set "Type of chroma hoop=2" --set "Proportion of chroma hoop=55"
# shellcheck disable=SC2086
sheet lensaura-chroma-hoop.png $names chroma-hoop-ellipse
echo "out/lensaura-chroma-hoop.png: the six hooks and the fan, and a hoop squeezed into an ellipse"

names=""
for t in 2 3 4 5; do
  render "sunshade-type-$t" --set "Type of sunshade=$t" --set "Value of sunshade=70"
  names="$names sunshade-type-$t"
done
for t in 2 3; do
  render "fascia-type-$t" --set "Type of fascia=$t"
  names="$names fascia-type-$t"
done
render ring-rainbow --set "Ring use=on" --set "Value of ring=80" --set "Width of ring=80" --set "Rainbow of ring=50"
render ring-offset --set "Ring use=on" --set "Value of ring=80" --set "Offset of ring=60"
render aperture-offset --set "Aperture gleam use=on" --set "Value of aperture=80" --set "Offset of aperture=30"
# shellcheck disable=SC2086
sheet lensaura-miscellaneous.png $names ring-rainbow ring-offset aperture-offset
echo "out/lensaura-miscellaneous.png: the four sunshades, the two fascias, rings and an aperture gleam"

echo
echo "== Lensaura: every preset over the demo scene (out/lensaura-presets-<section>.png)"
"$host" presets Lensaura > "$out/lensaura/presets.txt"
for section in Galo Rays Spread Hoop Misc; do
  set --
  while read -r preset browser file; do
    [ "$browser" = "$section" ] || continue
    lensaura "$out/lensaura/preset-$preset.png" --preset "$preset"
    set -- "$@" --label "$preset" "$out/lensaura/preset-$preset.png"
  done < "$out/lensaura/presets.txt"
  name=$(echo "$section" | tr '[:upper:]' '[:lower:]')
  "$build/bin/contactsheet" "$out/lensaura-presets-$name.png" 4 320 "$@"
  echo "the \"$section\" presets: out/lensaura-presets-$name.png"
done
rm -f "$out/lensaura/presets.txt"

echo
echo "== Lensaura: 24 frames flickering with \"Value jitter\" (out/lensaura/jitter_*.png)"
lensaura "$out/lensaura/jitter_%04d.png" --frames 0-23 --set "Value jitter=40"
set --
for f in 0 1 2 3 4 5 6 7; do set -- "$@" --label "frame $f" "$out/lensaura/jitter_$(printf %04d $f).png"; done
"$build/bin/contactsheet" "$out/lensaura-jitter.png" 4 320 "$@"
echo "out/lensaura/jitter_0000.png .. jitter_0023.png, the first eight in out/lensaura-jitter.png"
