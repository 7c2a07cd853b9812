# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== Beamcaster over the demo scene (out/beamcaster-*.png)"
"$host" params Beamcaster > "$out/beamcaster-params.txt"
"$host" params Beamcaster --json > "$out/beamcaster-params.json"
mkdir -p "$out/beamcaster"

# Rays standing out of the subject's alpha contour, swaying and running
# along it.
contour() {
  "$host" render Beamcaster --input "$out/scene.png" "$@" \
    --set "Standard path=Contour alpha channel" --set "Density=260" --set "Orientation=Perpendicularly opposite" \
    --set "Motion speed=15" --set "Add motion type=Swing" --set "Amplitude of oscillation=20" \
    --set "Frequency of oscillation=10" --set "Angle oscillation=Swing" \
    --set "Angle amplitude of oscillation=15" --set "Angle frequency of oscillation=20" \
    --set "Size=12" --set "Width=110" --set "Value=100" --set "Color of rays=255,230,170" --set "Color rainbow=30" \
    --set "Mix with original=Add"
}
contour --output "$out/beamcaster/contour_%04d.png" --frames 0-47
set --
for f in 0 6 12 18 24 30 36 42; do set -- "$@" --label "frame $f" "$out/beamcaster/contour_$(printf %04d $f).png"; done
"$build/bin/contactsheet" "$out/beamcaster-contour.png" 4 320 "$@"
echo "out/beamcaster/contour_0000.png .. contour_0047.png, contact sheet out/beamcaster-contour.png"

# Every frame stands on its own: the 48 frames rendered from the last to the
# first are the same files.
mkdir -p "$out/beamcaster/reverse"
reverse=""
for f in $(seq 47 -1 0); do reverse="$reverse${reverse:+,}$f"; done
contour --output "$out/beamcaster/reverse/contour_%04d.png" --frames "$reverse"
for f in $(seq 0 47); do
  name=contour_$(printf %04d "$f").png
  cmp -s "$out/beamcaster/$name" "$out/beamcaster/reverse/$name" || { echo "frame $f differs in reverse order" >&2; exit 1; }
done
echo "frames 47 down to 0 rendered in reverse order: the same 48 files"

# One frame of every standard path, then of every orientation (on a circle).
n=1
set --
for shape in Point Bezier Line Polyline Circle "Source as raster mask" "Whole field" "Contour alpha channel"; do
  set -- "$@" --label "$shape" "$out/beamcaster/path-$n.png"
  "$host" render Beamcaster --input "$out/scene.png" --output "$out/beamcaster/path-$n.png" \
    --set "Standard path=$shape" --set "Orientation=Perpendicularly opposite" --set "Density=120" \
    --set "Size=14" --set "Value=100" --set "Start=30,55" --set "End=75,40" --set "Control start=40,20" --set "Control end=65,80" \
    --set "Mix with original=Add"
  n=$((n + 1))
done
"$build/bin/contactsheet" "$out/beamcaster-paths.png" 4 320 "$@"
echo "the eight standard paths: out/beamcaster-paths.png"
n=1
set --
for orientation in Custom "Custom symmetry" Perpendicularly "Perpendicularly opposite" "Perpendicularly random" \
  "Perpendicularly symmetry" Along "Along symmetry" Random Centripetal; do
  set -- "$@" --label "$orientation" "$out/beamcaster/orientation-$(printf %02d $n).png"
  "$host" render Beamcaster --input "$out/scene.png" --output "$out/beamcaster/orientation-$(printf %02d $n).png" \
    --set "Orientation=$orientation" --set "Start=25,40" --set "Control start=25,15" --set "Density=36" \
    --set "Size=12" --set "Value=100" --set "Angle=30" --set "Center for centripetal=75,20" \
    --set "Mix with original=Add"
  n=$((n + 1))
done
"$build/bin/contactsheet" "$out/beamcaster-orientations.png" 5 320 "$@"
echo "the ten orientations on a circle: out/beamcaster-orientations.png"
