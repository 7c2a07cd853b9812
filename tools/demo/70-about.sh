# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== About windows, and the help page behind the banner's Help button"
# The URLs go to a small recording script of the demo's own, never to a
# browser: it writes each one into out/about/opened-urls.txt.
mkdir -p "$out/about"
opener="$out/about/record-url.sh"
record="$out/about/opened-urls.txt"
cat > "$opener" <<'SCRIPT'
#!/bin/sh
# Stands in for a browser in the demo: writes down what it was asked to open.
printf '%s\n' "$1" >> "$QUORELITE_URL_RECORD"
SCRIPT
chmod +x "$opener"
: > "$record"
for effect in $("$host" list | cut -d' ' -f1); do
  name=$(echo "$effect" | tr 'A-Z' 'a-z')
  # Each About window after clicks on its Tutorials, Home page and Check for
  # updates buttons, as it looked when it closed.
  QUORELITE_URL_OPENER="$opener" QUORELITE_URL_RECORD="$record" \
    "$host" about "$effect" --output "$out/about/$name-about.png" --click 7 --click 9 --click 10 > /dev/null
  echo "out/about/$name-about.png"
done
echo "the About buttons of each opened:"
awk '!seen[$0]++ { print "  " $0 }' "$record"
# The banner sits below the panel's header at (16,40); its Help button is at
# (48..89, 61..97) inside it.
: > "$record"
QUORELITE_URL_OPENER="$opener" QUORELITE_URL_RECORD="$record" \
  "$host" panel Meteorine --output "$out/about/meteorine-help-panel.png" --move 84,120 --click 84,120
echo "out/about/meteorine-help-panel.png: after a click on Help the opener received"
sed 's/^/  /' "$record"
page=$(sed -n '1s|^file://||p' "$record" | sed 's/%20/ /g')
[ -f "$page" ] || { echo "the help page $page is missing" >&2; false; }
