# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== The engine's further primitives (out/primitives.png)"
# No plug-in draws them: a small program draws each into a frame of its own.
mkdir -p "$out/primitives"
"$build/bin/primitivesheet" "$out/primitives"
set --
for name in star flash ring ray-vect ray galo circles wide-line rainbow; do
  set -- "$@" --label "$name" "$out/primitives/$name.png"
done
"$build/bin/contactsheet" "$out/primitives.png" 3 300 "$@"
echo "the star, flash, ring, rays, halos, circles, wide line and rainbow strip: out/primitives.png"
