#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build over its seeds (fuzz/seeds.sh), several at a time.
#   fuzz/run.sh FUZZ_BUILD ci     a fixed number of runs from a fixed seed: the same inputs on
#                                 every machine, so a fault found once is found again
#   fuzz/run.sh FUZZ_BUILD long   FUZZ_SECONDS (default 180) each; what they find that is new
#                                 is kept in FUZZ_BUILD/corpus/<target> for the next long run
# A crash, leak or failed check leaves its input in FUZZ_BUILD/findings/ and fails the script.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzz_build=$1
mode=$2
jobs=${FUZZ_JOBS:-$(nproc)}
seconds=${FUZZ_SECONDS:-180}
seed=${FUZZ_SEED:-1}

# The runs of each target in the ci mode: about half a minute each on one core.
ci_runs() {
  case $1 in
    game_ini | dir_txt) echo 1000000 ;;
    png) echo 120000 ;;
    list_names | records) echo 80000 ;;
    list_fixed_lines | loop_points) echo 30000 ;;
    save_file | sound_effect) echo 20000 ;;
    map) echo 12000 ;;
    music) echo 6000 ;;
    list_text_entries) echo 5000 ;;
    *) echo 20000 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}

logs=$fuzz_build/logs
findings=$fuzz_build/findings
rm -rf "$logs"
mkdir -p "$logs" "$findings"

run_one() {
  local target=$1
  local exe=$fuzz_build/fuzz/fuzz_$target
  local seeds=$fuzz_build/seeds/$target
  local -a args=(-artifact_prefix="$findings/$target-" -timeout=60 -rss_limit_mb=4096
                 -print_final_stats=1)
  local corpus
  local -a norandom=()
  if [ "$mode" = ci ]; then
    corpus=$fuzz_build/scratch/$target  # new inputs are thrown away: every run starts alike
    rm -rf "$corpus"
    # No reloading of the corpus folder (it goes by the clock), and no address randomisation
    # where the machine allows it: libFuzzer files the comparisons it saw by code address.
    args+=(-seed="$seed" -runs="$(ci_runs "$target")" -reload=0)
    if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
  else
    corpus=$fuzz_build/corpus/$target
    args+=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus"
  local start=$SECONDS
  if "${norandom[@]}" "$exe" "${args[@]}" "$corpus" "$seeds" >"$logs/$target.log" 2>&1; then
    echo "fuzz $target: ok ($((SECONDS - start)) s)"
  else
    echo "fuzz $target: FAILED ($((SECONDS - start)) s), see $logs/$target.log"
    tail -n 40 "$logs/$target.log" | sed "s/^/  $target: /"
    return 1
  fi
}
export -f run_one ci_runs
export fuzz_build mode seconds seed findings logs

targets=()
for exe in "$fuzz_build"/fuzz/fuzz_*; do targets+=("${exe##*/fuzz_}"); done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $fuzz_build/fuzz" >&2; exit 1; }
for t in "${targets[@]}"; do
  [ -d "$fuzz_build/seeds/$t" ] || { echo "no seeds for $t (fuzz/seeds.sh)" >&2; exit 1; }
done

start=$SECONDS
failed=0
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} ||
  failed=1
echo "fuzz ($mode): ${#targets[@]} targets in $((SECONDS - start)) s"
exit $failed
