# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== Effect Controls panels and preset sheets"
# The banner is every plug-in's first control, right below the panel's
# header: the pointer at (36,115) is on its About button.
"$build/bin/demoscene" "$out/preset-scene.png" 352 268 --opaque
for effect in $("$host" list | cut -d' ' -f1); do
  "$host" presets "$effect" > "$out/presets.txt" 2>/dev/null || continue
  name=$(echo "$effect" | tr 'A-Z' 'a-z')
  "$host" panel "$effect" --output "$out/$name-panel.png" --move 36,115
  rm -rf "$out/$name-presets"
  mkdir -p "$out/$name-presets"
  set --
  # The table's heading aside: name, browser, file and comment.
  tail -n +2 "$out/presets.txt" > "$out/presets-rows.txt"
  while read -r preset section file comment; do
    frame="$out/$name-presets/${preset}_0039.png"
    if [ "$effect" = Meteorine ]; then
      # Meteorine's stars need time to leave their emitter: every preset is
      # shown at the 40th frame of its sequence, and only that one is kept.
      frames=$(mktemp -d "$out/.frames.XXXXXX")
      "$host" render "$effect" --preset "$preset" --input "$out/preset-scene.png" \
        --output "$frames/${preset}_%04d.png" --frames 0-39
      mv "$frames/${preset}_0039.png" "$frame"
      rm -r "$frames"
    else
      # The other effects draw any frame on its own.
      "$host" render "$effect" --preset "$preset" --input "$out/preset-scene.png" --output "$frame" --frames 39
    fi
    set -- "$@" --label "$preset" "$frame"
  done < "$out/presets-rows.txt"
  "$build/bin/contactsheet" "$out/$name-presets.png" 4 264 "$@"
  echo "out/$name-panel.png, and every preset of $effect in out/$name-presets.png"
done
rm -f "$out/presets.txt" "$out/presets-rows.txt"
