# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== Meteorine's parameters (out/meteorine-params.txt, .json)"
"$host" params Meteorine > "$out/meteorine-params.txt"
"$host" params Meteorine --json > "$out/meteorine-params.json"
echo "82 parameters listed; with \"Terminate type\" on \"Infinity\" and \"Standard path\" on \"Line\":"
"$host" params Meteorine --set "Terminate type=Infinity" --set "Standard path=Line" \
  | tee "$out/meteorine-params-infinity-line.txt" \
  | grep -E '^ +(7|8|9|10|22|23|24|25|26|27|28|29) '

echo
echo "== Meteorine: 48 frames over the demo scene, emitted from the subject's alpha contour"
mkdir -p "$out/meteorine"
"$host" render Meteorine --input "$out/scene.png" --output "$out/meteorine/star_%04d.png" --frames 0-47 \
  --set "Standard path=Contour alpha channel" --set "Orientation=Perpendicularly" \
  --set "Mix with original=Add" --set "Initial speed=25" --set "Intensity=15" --set "Size=14" \
  --set "Gravity=-0.15" --set "Time life=30" --set "Color of particles=255,225,160" \
  --set "Type of halo=Simple" --set "Volume of halo=50" --set "Color rainbow=40"
set --
for f in 0 6 12 18 24 30 36 42; do set -- "$@" --label "frame $f" "$out/meteorine/star_$(printf %04d $f).png"; done
"$build/bin/contactsheet" "$out/meteorine-sheet.png" 4 320 "$@"
echo "out/meteorine/star_0000.png .. star_0047.png, contact sheet out/meteorine-sheet.png"

