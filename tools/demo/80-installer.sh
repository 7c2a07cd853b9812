# A part of the demo, run by tools/demo.sh with $build, $out and $host set.
echo "== The installer: every panel, and two scripted installs into a volumes root of its own"
setup="$build/QuoreliteSetup.app/Contents/Linux/QuoreliteSetup"
shots="$out/installer"
rm -rf "$shots"
mkdir -p "$shots"
volumes=$(cd "$shots" && pwd)/volumes

# The volumes: a disk with a host installation, a locked backup disk, a
# server share, a stick too small for the plug-ins, and a work disk.
aehost="$volumes/Macintosh HD/Applications/Adobe After Effects CS4"
mkdir -p "$aehost/Plug-Ins/Effects" "$aehost/Presets" "$volumes/Backup" "$volumes/Server" "$volumes/USB Stick" \
  "$volumes/Work/My Plug-ins"
printf 'locked = hardware\n' > "$volumes/Backup/.quorelite-volume"
printf 'server = afp://fileserver.example/projects\n' > "$volumes/Server/.quorelite-volume"
printf 'name = USB Stick\ntotal = 4000000000\nfree = 1000000\n' > "$volumes/USB Stick/.quorelite-volume"
printf 'total = 1000204886016\nfree = 402653184000\n' > "$volumes/Work/.quorelite-volume"
# Something of the host's own in its plug-ins folder, which stays.
mkdir -p "$aehost/Plug-Ins/Effects/Standard.plugin"
printf 'the host'"'"'s own effect\n' > "$aehost/Plug-Ins/Effects/Standard.plugin/Info.plist"

# The first run: every panel in turn, the locked disk looked at, the host
# found and the plug-ins installed there. The tiles are the volumes in name
# order: Backup 1305, Macintosh HD 1306, Server 1307, USB Stick 1308, Work 1309.
cat > "$shots/install.txt" <<EOF
snapshot $shots/01-introduction.png
next
snapshot $shots/02-license.png
next
snapshot $shots/02-license-question.png
yes
snapshot $shots/03-volume.png
click 1305
snapshot $shots/03-volume-locked.png
click 1308
snapshot $shots/03-volume-too-small.png
click 1306
snapshot $shots/03-volume-chosen.png
next
snapshot $shots/04-search-question.png
yes
snapshot $shots/04-search.png
next
snapshot $shots/06-finish.png
click 8
EOF
QUORELITE_VOLUMES="$volumes" "$setup" --script "$shots/install.txt" 2> "$shots/install.log" || {
  cat "$shots/install.log" >&2
  exit 1
}

# The second run: the work disk holds no host; the copy panel says there is
# no destination, Back leads to the search panel, and Change picks a folder
# of the user's choosing.
cat > "$shots/choose.txt" <<EOF
next
next
yes
wheel 420 150 30
snapshot $shots/03-volume-scrolled.png
click 1309
next
snapshot $shots/04-search-nothing-found.png
next
snapshot $shots/05-copy-no-destination.png
back
click 1506
choose $volumes/Work/My Plug-ins
snapshot $shots/04-search-chosen-folder.png
next
snapshot $shots/06-finish-chosen-folder.png
close
EOF
QUORELITE_VOLUMES="$volumes" "$setup" --script "$shots/choose.txt" 2> "$shots/choose.log" || {
  cat "$shots/choose.log" >&2
  exit 1
}

# What landed, and that it is the payload to the byte.
payload="$build/QuoreliteSetup.app/Contents/Resources/Quorelite"
for destination in "$aehost/Plug-Ins/Effects/Quorelite" "$volumes/Work/My Plug-ins/Quorelite"; do
  diff -r "$payload" "$destination" > /dev/null || {
    echo "the installed copy in $destination differs from the payload" >&2
    exit 1
  }
done
(cd "$volumes" && find . -path '*/Quorelite/*' -prune -o -print | sort; \
  echo; echo "In each Quorelite folder:"; cd "Work/My Plug-ins/Quorelite" && find . -maxdepth 2 | sort) > "$shots/landed.txt"
count=$(find "$aehost/Plug-Ins/Effects/Quorelite" -type f | wc -l)
echo "out/installer/: a snapshot of every panel (01-introduction.png ... 06-finish.png),"
echo "  $count files installed into the host's folder and into Work/My Plug-ins, both the same as the payload;"
echo "  what landed where in out/installer/landed.txt, the messages of each run in install.log and choose.log"
