# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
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
set -- --label "the scene" "$out/scene.png"
type=1
for name in Type1 Type2 Type3 "Cross 1" "Cross 2" "Cross 3" Custom1 Custom2 "Custom 3" Round Arch; do
  set -- "$@" --label "$type $name" "$out/glintora/type-$(printf %02d $type).png"
  type=$((type + 1))
done
"$build/bin/contactsheet" "$out/glintora-types.png" 4 480 "$@"
echo "the scene and the eleven types of blink: out/glintora-types.png"
# The default glint, cut by the scene's alpha, beside it whole.
"$host" render Glintora --input "$out/scene.png" --output "$out/glintora/cut-alpha-on.png" --set "Position=50,55"
"$host" render Glintora --input "$out/scene.png" --output "$out/glintora/cut-alpha-off.png" --set "Position=50,55" \
  --set "Cut alpha=off"
"$build/bin/contactsheet" "$out/glintora-cut-alpha.png" 2 640 --label "Cut alpha on" "$out"/glintora/cut-alpha-on.png \
  --label "Cut alpha off" "$out"/glintora/cut-alpha-off.png
echo "the default glint with and without \"Cut alpha\": out/glintora-cut-alpha.png"

