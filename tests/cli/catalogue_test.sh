#!/usr/bin/env bash
# quorvin-query's catalogue of translations holds every text of the program, translated: the texts
# are those its sources hand to Message(), as xgettext finds them.
# Usage: catalogue_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
test_name="catalogue test"
source "$(dirname "$0")/../e2e/script_support.sh"

export LC_ALL=C.UTF-8
extract() {
    xgettext --from-code=UTF-8 --keyword= --keyword=Message:1 --language=C++ --no-location \
        --package-name=quorvin-query -o "$work/quorvin-query.pot" "$source_dir"/cli/*.cpp 2>/dev/null
}
extract || fail "xgettext could not read the sources"
for po in "$source_dir"/cli/po/*.po; do
    msgfmt --check -o /dev/null "$po" || fail "$(basename "$po") is not a valid catalogue"
    msgcmp "$po" "$work/quorvin-query.pot" 2>"$work/msgcmp.log" ||
        { cat "$work/msgcmp.log" >&2
          fail "$(basename "$po") lacks texts of the program: add them (msgmerge --update $po the xgettext output above) and translate them"; }
    # Nothing fuzzy or left untranslated, which would show in English.
    msgattrib --only-fuzzy "$po" | grep -q . && fail "$(basename "$po") has fuzzy translations"
    msgattrib --untranslated "$po" | grep -q '^msgid "[^"]' && fail "$(basename "$po") has untranslated texts"
done
echo "$test_name: every text of quorvin-query is translated"
