#!/usr/bin/env bash
# fuzz_test.sh BUILD: `make fuzz` (scripts/fuzz BUILD) runs every fuzzer of BUILD/fuzz for
# its bounded time, here EKRANIX_FUZZ_SECONDS=2, on a scratch copy of its corpus: it ends
# with 0, each fuzzer ran inputs, the corpus in the repository is as it was.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:?usage: fuzz_test.sh BUILD}")
corpus_before=$(cd "$top/tests/fuzz/corpus" && find . -type f -exec sha256sum {} + | sort)
out=$(EKRANIX_FUZZ_SECONDS=2 "$top/scripts/fuzz" "$build" 2>&1)
status=$?
failed=0
[ $status -eq 0 ] || { echo "FAIL: scripts/fuzz ended with $status"; failed=1; }
shopt -s nullglob
fuzzers=("$build"/fuzz/*_fuzz)
[ ${#fuzzers[@]} -gt 0 ] || { echo "FAIL: no fuzzers in $build/fuzz"; failed=1; }
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer" _fuzz)
  units=$(sed -n "s/^fuzz: $name stat::number_of_executed_units: *//p" <<<"$out")
  if ! grep -qx "fuzz: $name for 2s" <<<"$out" || ! [ "${units:-0}" -gt 0 ] 2>/dev/null; then
    echo "FAIL: the fuzzer $name did not run inputs for 2 s (executed units: ${units:-none})"
    failed=1
  fi
done
grep -qx "fuzz: all fuzzers ran 2s without a failure" <<<"$out" || { echo "FAIL: no closing line"; failed=1; }
[ "$(cd "$top/tests/fuzz/corpus" && find . -type f -exec sha256sum {} + | sort)" = "$corpus_before" ] ||
  { echo "FAIL: the corpus in the repository changed"; failed=1; }
if [ $failed -ne 0 ]; then sed 's/^/    /' <<<"$out"; else printf '%s\n' "$out" | sed 's/^/ok: /'; fi
exit $failed
