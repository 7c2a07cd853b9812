# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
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
