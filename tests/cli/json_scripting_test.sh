#!/usr/bin/env bash
# quorvin-query's JSON as scripts use it: every line of the golden files and of real output (a
# batch of the stand-in site's vehicles and an unknown one, plain, --first and --quiet) is valid
# against docs/quorvin-query.schema.json (python3-jsonschema from Debian); and the jq one-liners
# of the man page, as they stand there (and in docs/quorvin-query.md), give what they promise.
# Usage: json_scripting_test.sh QUORVIN_QUERY STANDIN_SITE SOURCE_DIR
set -euo pipefail
program=$1
standin=$2
source_dir=$3
test_name="JSON scripting test"
source "$(dirname "$0")/../e2e/script_support.sh"

export LC_ALL=C.UTF-8
unset LANGUAGE
"$standin" --port 0 --lifetime 120 >"$work/port" 2>"$work/site.log" &
pids+=($!)
wait_for '[ -s "$work/port" ]' 100 || fail "the stand-in site did not start"
export QUORVIN_SITE=127.0.0.1:$(head -n 1 "$work/port")
: >"$work/config.ini"
printf '京 A12345 123456\n沪 B67890 654321\n粤C24680 135790\n苏 E13579 975310\n京 Z99999 000000\n' \
    >"$work/cars.txt"
status=0
"$program" --config "$work/config.ini" --json --batch "$work/cars.txt" >"$work/every.json" || status=$?
[ "$status" -eq 1 ] || fail "the batch ended with status $status, not 1 (京Z99999 is unknown)"
"$program" --config "$work/config.ini" --json --first --batch "$work/cars.txt" >"$work/first.json" || true
"$program" --config "$work/config.ini" --json --quiet --batch "$work/cars.txt" >"$work/quiet.json" || true

# Each line of each file, validated; the lines counted, so that an empty output fails.
/usr/bin/python3 - "$source_dir/docs/quorvin-query.schema.json" "$work/every.json" \
    "$work/first.json" "$work/quiet.json" "$source_dir"/tests/cli/golden/*.json <<'PYTHON' ||
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1], encoding="utf-8"))
validator = jsonschema.Draft202012Validator(schema)
validator.check_schema(schema)
for name in sys.argv[2:]:
    lines = open(name, encoding="utf-8").read().splitlines()
    if not lines:
        sys.exit(f"{name}: no JSON")
    for number, line in enumerate(lines, 1):
        errors = sorted(validator.iter_errors(json.loads(line)), key=str)
        if errors:
            sys.exit(f"{name}:{number}: {errors[0].message} at {list(errors[0].absolute_path)}")
PYTHON
    fail "quorvin-query's JSON does not follow its schema"

# The one-liners, from the man page's source: roff's escapes undone.
sed -n '/^\.\\" jq: begin/,/^\.\\" jq: end/p' "$source_dir/packaging/quorvin-query.1.in" |
    grep -v '^\.' | sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" >"$work/one-liners"
[ "$(wc -l <"$work/one-liners")" -eq 3 ] || fail "the man page does not hold three jq one-liners"
expected=("京A12345
粤C24680
苏E13579" "3150" "京Z99999	halted	the site's answer to the vehicle lookup was not recognised (HTTP/1.1 200 OK)")
index=0
while IFS= read -r line; do
    grep -qF -- "$line" "$source_dir/docs/quorvin-query.md" ||
        fail "docs/quorvin-query.md does not hold the man page's one-liner: $line"
    command=${line/#quorvin-query/\"\$program\" --config \"\$work/config.ini\"}
    command=${command//cars.txt/\"\$work/cars.txt\"}
    got=$(eval "$command") || true
    [ "$got" = "${expected[$index]}" ] ||
        { printf 'got:\n%s\nexpected:\n%s\n' "$got" "${expected[$index]}" >&2; fail "the one-liner gives another answer: $line"; }
    index=$((index + 1))
done <"$work/one-liners"
echo "$test_name: the JSON follows its schema, and the man page's one-liners give what they say"
