#!/usr/bin/env bash
# Installs a build into a staging folder under /usr, as a package build does whatever prefix the
# build was configured for, and finds every file where a Debian desktop looks for it, each
# accepted by its own validator, and the documentation where the manual page says it is.
# Usage: install_layout.sh BUILD_FOLDER
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/usr
DESTDIR=$stage cmake --install "$build" --prefix $prefix >/dev/null
root=$stage$prefix
id=org.tervanok.tervanok

failed=0
expect() {
  [ -e "$root/$1" ] || { echo "not installed: $prefix/$1"; failed=1; }
}
expect bin/tervanok
# The front ends, the charts and the PNG encoder that the build has, as modules the program
# opens when a run uses them.
while read -r module; do
  expect "${module#"$build"/}"
done < <(find "$build/lib" -path '*/tervanok/modules/tervanok-*.so' 2>/dev/null)
expect share/man/man1/tervanok.1.gz
expect share/applications/$id.desktop
expect share/metainfo/$id.metainfo.xml
expect share/bash-completion/completions/tervanok
expect share/doc/tervanok/copyright
expect share/doc/tervanok/changelog.gz
expect share/doc/tervanok/README.md
# The README's pictures, where its links find them.
pictures=$(grep -o '!\[[^]]*\](docs/[^)]*)' "$root/share/doc/tervanok/README.md" | sed 's/.*(\(.*\))/\1/')
[ -n "$pictures" ] || { echo "the installed README shows no pictures"; failed=1; }
for picture in $pictures; do
  expect "share/doc/tervanok/$picture"
done
# The manual page sends the reader to the README where this prefix has it.
zcat "$root/share/man/man1/tervanok.1.gz" | grep -q -F "$prefix/share/doc/tervanok" ||
  { echo "the manual page names no $prefix/share/doc/tervanok"; failed=1; }
expect share/icons/hicolor/scalable/apps/$id.svg
grep -q '<svg ' "$root/share/icons/hicolor/scalable/apps/$id.svg" 2>/dev/null ||
  { echo "the scalable icon is no SVG"; failed=1; }
for size in 16 22 24 32 48 64 128 256; do
  icon=share/icons/hicolor/${size}x${size}/apps/$id.png
  expect "$icon"
  # Each icon is a square PNG of its folder's size.
  if [ -e "$root/$icon" ]; then
    read -r width height < <(od -An -tu1 -j16 -N8 "$root/$icon" |
      awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$width $height" = "$size $size" ] || { echo "$icon is $width x $height"; failed=1; }
  fi
done
# Nothing else: a file that lands elsewhere would be missed by the package's own list.
unexpected=$(cd "$root" && find . -type f | grep -v -E '^\./(bin/tervanok|lib/([^/]+/)?tervanok/modules/tervanok-(window|terminal|chart|png)\.so|share/(man/man1/tervanok\.1\.gz|applications/|metainfo/|bash-completion/completions/tervanok|doc/tervanok/|icons/hicolor/))' || true)
[ -z "$unexpected" ] || { echo "installed where nothing should be: $unexpected"; failed=1; }

# The menu entry starts the installed program in its window, with the installed icon.
grep -qx 'Exec=tervanok --ui=window' "$root/share/applications/$id.desktop" || { echo "the entry does not start tervanok --ui=window"; failed=1; }
grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || { echo "the entry names another icon"; failed=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/share/metainfo/$id.metainfo.xml" ||
  { echo "the AppStream data launches another entry"; failed=1; }

desktop-file-validate "$root/share/applications/$id.desktop" || failed=1
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml"; failed=1; }
# man as lintian runs it: any warning of groff's is a fault of the page.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$root/share/man/man1/tervanok.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "the manual page: $warnings"; failed=1; }
exit $failed
