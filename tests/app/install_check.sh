#!/bin/sh
# Installs a build into a fresh prefix and checks that the program, its desktop
# entry and the .vtl document type land where desktops look for them, and that
# they name each other consistently. Usage: install_check.sh CMAKE BUILD_DIR PREFIX
set -eu
cmake=$1 build=$2 prefix=$3
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
fail=0
check() { # check DESCRIPTION COMMAND...
    what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
entry="$prefix/share/applications/vantrel.desktop"
mime="$prefix/share/mime/packages/vantrel.xml"
check "the program is installed" test -x "$prefix/bin/vantrel"
check "the desktop entry is installed" test -f "$entry"
check "the document type is installed" test -f "$mime"
check "the program icon is installed" test -f "$prefix/share/icons/hicolor/scalable/apps/vantrel.svg"
check "the document icon is installed" \
    test -f "$prefix/share/icons/hicolor/scalable/mimetypes/application-x-vantrel-document.svg"
# The program opens these from its own folder.
check "the extension library is beside the program" test -f "$prefix/bin/libTolvimex.so"
check "the read-me is beside the program" test -f "$prefix/bin/readme.txt"
check "the hints file is beside the program" test -f "$prefix/bin/VTTips.txt"
[ $fail -eq 0 ] || exit 1
check "the entry starts the installed program with the file" grep -qxF 'Exec=vantrel %f' "$entry"
check "the entry names the program icon" grep -qxF 'Icon=vantrel' "$entry"
check "the entry opens the document type" grep -qxF 'MimeType=application/x-vantrel-document;' "$entry"
check "the document type is the one the entry opens" grep -qF '<mime-type type="application/x-vantrel-document">' "$mime"
check "the type claims *.vtl" grep -qF '<glob pattern="*.vtl"/>' "$mime"
# There is no printing: nothing may offer to print a case file.
check "no print action in the entry" sh -c "! grep -qi 'print' '$entry'"
check "no print action in the document type" sh -c "! grep -qi 'print' '$mime'"
# The database a desktop builds from it maps *.vtl to the type.
if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1
    check "the MIME database maps *.vtl" grep -qxF 'application/x-vantrel-document:*.vtl' "$prefix/share/mime/globs"
fi
exit $fail
