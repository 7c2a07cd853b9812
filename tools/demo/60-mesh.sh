# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== The mask mesh of the demo scene's alpha (out/mesh-*.png)"
# The contour emitter's spacing, then a finer one; each run prints its size.
"$build/bin/meshview" "$out/scene.png" "$out/mesh-step30.png"
"$build/bin/meshview" "$out/scene.png" "$out/mesh-step10.png" --step 10
"$build/bin/contactsheet" "$out/mesh-sheet.png" 3 640 --label "the scene" "$out/scene.png" \
  --label "mesh, step 30" "$out/mesh-step30.png" --label "mesh, step 10" "$out/mesh-step10.png"
echo "the scene and its mesh with steps of 30 and 10 pixels: out/mesh-sheet.png"
