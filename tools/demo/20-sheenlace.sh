# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== Sheenlace over the demo scene (out/sheenlace-*.png)"
"$host" params Sheenlace > "$out/sheenlace-params.txt"
"$host" params Sheenlace --json > "$out/sheenlace-params.json"
mkdir -p "$out/sheenlace"
# Twelve frames of sparkles on the crystals, moved by the place and size jitters.
"$host" render Sheenlace --input "$out/scene.png" --output "$out/sheenlace/sparkle_%02d.png" --frames 0-11 \
  --set "Mask type=Whole" --set "Mask fade=150" --set "Highlights density=70" --set "Size of highlights=6" \
  --set "Type of halo=Simple" --set "Place jitter=Swing2" --set "Place amplitude jitter=40" \
  --set "Place frequency jitter=30" --set "Size amplitude jitter=40" --set "Size frequency jitter=40"
set --
for f in 0 1 2 3 4 5 6 7 8 9 10 11; do set -- "$@" --label "frame $f" "$out/sheenlace/sparkle_$(printf %02d $f).png"; done
"$build/bin/contactsheet" "$out/sheenlace-sequence.png" 3 640 "$@"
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
"$build/bin/contactsheet" "$out/sheenlace-masks.png" 3 480 --label "the scene" "$out/scene.png" \
  --label "Whole" "$out/sheenlace/mask-1-whole.png" --label "Color" "$out/sheenlace/mask-2-color.png" \
  --label "Lighting" "$out/sheenlace/mask-3-lighting.png" --label "HLS Range" "$out/sheenlace/mask-4-hls-range.png" \
  --label "Contour (half size)" "$out/sheenlace/mask-5-contour.png"
echo "the scene and its Whole, Color, Lighting, HLS Range and Contour masks: out/sheenlace-masks.png"

