#!/usr/bin/env bash
# quorvin-query.exe under Wine as a fleet uses it, against the stand-in site that ctest started:
# batch files as Windows editors save them (UTF-16 with its byte order mark, GBK) and plates
# written whole, queried four at once with the results in the file's order; and its texts in the
# user's UI language: Chinese when Wine takes zh_CN.UTF-8 (a locale the default build makes, in
# LOCPATH) for it, English otherwise.
# Usage: windows_fleet_test.sh QUORVIN_QUERY_EXE WINE_RUN STANDIN_PORT_FILE LOCALES_FOLDER
set -euo pipefail
exe=$1
run=$2
port=$(head -n 1 "$3")
locales=$4
test_name="quorvin-query.exe for fleets under Wine"
source "$(dirname "$0")/../e2e/script_support.sh"

export QUORVIN_SITE=127.0.0.1:$port LOCPATH=$locales
unset LANGUAGE LC_MESSAGES LANG
: >"$work/config.ini"
lines='京 A12345 123456\r\n沪B67890 654321\r\n京 Z99999 000000\r\n粤C24680 135790\r\n'
printf '\xFF\xFE' >"$work/utf16.txt"
printf "$lines" | iconv -f UTF-8 -t UTF-16LE >>"$work/utf16.txt"
printf "$lines" | iconv -f UTF-8 -t GBK >"$work/gbk.txt"

for batch in utf16 gbk; do
    status=0
    LC_ALL=C.UTF-8 "$run" "$exe" --config "$work/config.ini" --json --quiet --jobs 4 \
        --batch "$work/$batch.txt" >"$work/$batch.json" 2>"$work/$batch.err" || status=$?
    [ "$status" -eq 1 ] || { cat "$work/$batch.err" >&2; fail "$batch: status $status, not 1"; }
    plates=$(sed -E 's/.*"plate":"([^"]*)","input".*/\1/' "$work/$batch.json" | tr '\n' ' ')
    [ "$plates" = "京A12345 沪B67890 京Z99999 粤C24680 " ] ||
        { cat "$work/$batch.json" "$work/$batch.err" >&2; fail "$batch: the plates came as: $plates"; }
done

# Each language: what --help begins with, a usage error, and the text's words for the outcomes.
while IFS='|' read -r name locale usage refused words; do
    LC_ALL=$locale "$run" "$exe" --help >"$work/$name.help" 2>&1 || true
    head -n 1 "$work/$name.help" | grep -qF "$usage" ||
        { head -n 3 "$work/$name.help" >&2; fail "$name: --help is not in its language"; }
    LC_ALL=$locale "$run" "$exe" --bogus >/dev/null 2>"$work/$name.err" || true
    grep -qF "$refused" "$work/$name.err" || { cat "$work/$name.err" >&2; fail "$name: $refused"; }
    LC_ALL=$locale "$run" "$exe" --config "$work/config.ini" --quiet 沪B67890 654321 \
        >"$work/$name.txt" 2>&1 || true
    head -n 1 "$work/$name.txt" | grep -qF "$words" ||
        { cat "$work/$name.txt" >&2; fail "$name: the outcome is not said in its language"; }
done <<'CASES'
chinese|zh_CN.UTF-8|用法：quorvin-query [选项]|quorvin-query: 未知选项“--bogus”。|沪 B67890 654321：完成
english|C.UTF-8|Usage: quorvin-query [options]|quorvin-query: Unknown option '--bogus'.|沪 B67890 654321: done
CASES
echo "$test_name: UTF-16 and GBK batches four at once in order, Chinese and English"
