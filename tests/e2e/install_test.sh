#!/usr/bin/env bash
# The installed tree: `cmake --install` into a temporary prefix (with a blank in its name) puts
# exactly these files there; the desktop entry, the metainfo and the man pages pass their
# validators (quorvin-query's Chinese page shows); the installed quorvin-query finds its Chinese
# catalogue; the installed programs answer --version.
# Usage: install_test.sh BUILD_DIR APP_ID VERSION LOCALES
#        (LOCALES: a folder holding zh_CN.UTF-8, for LOCPATH)
set -euo pipefail
build=$(cd "$1" && pwd)
app_id=$2
version=$3
locales=$4
test_name="install test"
source "$(dirname "$0")/script_support.sh"

prefix="$work/pre fix"
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/quorvin
bin/quorvin-query
bin/quorvin-standin-site
share/applications/$app_id.desktop
share/bash-completion/completions/quorvin-query
share/doc/quorvin-standin-site/changelog.Debian.gz
share/doc/quorvin-standin-site/copyright
share/doc/quorvin/README
share/doc/quorvin/changelog.Debian.gz
share/doc/quorvin/copyright
share/fish/vendor_completions.d/quorvin-query.fish
share/icons/hicolor/128x128/apps/$app_id.png
share/icons/hicolor/256x256/apps/$app_id.png
share/icons/hicolor/48x48/apps/$app_id.png
share/icons/hicolor/scalable/apps/$app_id.svg
share/locale/zh_CN/LC_MESSAGES/quorvin-query.mo
share/man/man1/quorvin-query.1.gz
share/man/man1/quorvin-standin-site.1.gz
share/man/man1/quorvin.1.gz
share/man/zh_CN/man1/quorvin-query.1.gz
share/metainfo/$app_id.metainfo.xml
share/quorvin/installed-tree
share/zsh/vendor-completions/_quorvin-query"
actual=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
diff <(echo "$expected") <(echo "$actual") >&2 || fail "the installed files differ (< expected, > installed)"

desktop="$prefix/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "StartupWMClass=quorvin" "$desktop" || fail "the desktop entry does not name the window's class"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the installed icon"
appstreamcli validate-tree --pedantic --no-net "$prefix" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "the metainfo is not valid"; }
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "the metainfo is not valid"; }
grep -q "^Keywords\[zh_CN\]=" "$desktop" || fail "the desktop entry has no Chinese keywords"
# The icon at the sizes a software centre and a menu ask for, beside the scalable one.
for side in 48 128 256; do
    file "$prefix/share/icons/hicolor/${side}x$side/apps/$app_id.png" | grep -q "$side x $side" ||
        fail "the $side-pixel icon is not $side x $side"
done
# The copyright in Debian's machine-readable form: the project's files under the Expat licence,
# whose terms are those of LICENSE.
for package in quorvin quorvin-standin-site; do
    copyright="$prefix/share/doc/$package/copyright"
    [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "the copyright of $package is not in the machine-readable format"
    grep -Pzq '\nFiles: \*\nCopyright: [0-9]{4} The Quorvin developers\nLicense: Expat\n' "$copyright" ||
        fail "the copyright of $package does not give the project's files their notice and licence"
    # (The terms: the lines after the last "License: Expat", each indented, an empty one " .".)
    terms=$(awk '/^License: Expat$/ { terms = ""; next } { terms = terms $0 "\n" } END { printf "%s", terms }' \
            "$copyright")
    ! grep -vqE '^ (\.|[^ ].*)$' <<<"$terms" || fail "the Expat terms in the copyright of $package are not a field's lines"
    diff <(sed 's/^ //; s/^\.$//' <<<"$terms") <(sed -n '/^Permission/,$p' "$(dirname "$0")/../../LICENSE") >&2 ||
        fail "the Expat terms in the copyright of $package are not those of LICENSE"
done
# Papers over 4 kB compressed, as Debian policy asks (all but the copyright).
big=$(find "$prefix/share/doc" -type f -size +4k ! -name "*.gz" ! -name copyright)
[ -z "$big" ] || fail "uncompressed papers over 4 kB: $big"
# Man pages and changelogs compressed as Debian has them: gzip without a name or a time.
for packed in "$prefix"/share/man/man1/*.gz "$prefix"/share/man/zh_CN/man1/*.gz \
    "$prefix"/share/doc/*/changelog.Debian.gz; do
    [ "$(od -An -tx1 -j4 -N4 "$packed" | tr -d ' ')" = "00000000" ] ||
        fail "$(basename "$packed") carries a time"
done

for page in "$prefix"/share/man/man1/*.1.gz; do
    # The C locale too: a page must not need more than ASCII.
    LC_ALL=C MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/man.log" ||
        fail "man cannot show $(basename "$page")"
    [ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man warns about $(basename "$page")"; }
    grep -q "EXIT STATUS" "$work/page.txt" || fail "$(basename "$page") has no EXIT STATUS"
done

# quorvin-query's Chinese page, shown as a Chinese user's man shows it.
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/zh_CN/man1/quorvin-query.1.gz" \
    >"$work/page.txt" 2>"$work/man.log" || { cat "$work/man.log" >&2; fail "man cannot show the Chinese page"; }
grep -q "^退出状态" "$work/page.txt" || fail "the Chinese page has no 退出状态"
grep -q "^ *--fail-on-violation" "$work/page.txt" || fail "the Chinese page lacks --fail-on-violation"
# The installed quorvin-query finds its Chinese catalogue in share/locale of its tree.
[ "$(LOCPATH="$locales" LC_ALL=zh_CN.UTF-8 "$prefix/bin/quorvin-query" --help | head -n 1)" = \
  "用法：quorvin-query [选项] 省份 号牌 发动机号" ] || fail "the installed quorvin-query speaks no Chinese"

for program in quorvin quorvin-query quorvin-standin-site; do
    [ "$("$prefix/bin/$program" --version)" = "$program $version" ] ||
        fail "$program --version does not say $program $version"
done
echo "install test: the installed tree under $prefix is complete and valid"
