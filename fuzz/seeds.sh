#!/usr/bin/env bash
# Makes the seed folders of every fuzz target from a build's generated data (BUILD/data, with
# Game.ini and dir.txt beside it), plus the inputs kept under tests/fixtures/fuzz/<target>/.
# Usage: fuzz/seeds.sh BUILD FUZZ_BUILD   (seeds go to FUZZ_BUILD/seeds/<target>/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
fuzz_build=$2
data=$build/data
out=$fuzz_build/seeds
[ -f "$data/sys/item0003.dat" ] || { echo "no generated data in $data" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"

# seed TARGET FILE...: copies the files into the target's folder.
seed() {
  local target=$1
  shift
  mkdir -p "$out/$target"
  cp "$@" "$out/$target/"
}

seed game_ini "$build/Game.ini"
seed dir_txt "$build/dir.txt"
seed list_fixed_lines "$data"/scn/scn*_[01].txt "$data/scn/scn000_2.txt" "$data/grp/grp_0003.txt" \
  "$data/ogg/ogg_0000.txt"
seed list_names "$data"/sys/{item0000,magi0000,mons0000,sys_0000,name0003}.txt
seed list_text_entries "$data"/sys/{item0001,magi0001}.txt "$data/scn/talk0000.txt"
seed records "$data"/sys/{item0003,magi0001,stat0002}.dat
seed loop_points "$data"/ogg/*.sli
seed png $(find "$data" -name '*.png' | sort)
seed sound_effect "$data"/ogg/se_*.ogg
seed music "$data"/ogg/bgm_*.ogg

# The save of a game just begun.
mkdir -p "$out/save_file"
"$fuzz_build/fuzz/new_game_save" "$data/" "$out/save_file/new_game.dat"

# Each map with its eight object pages and its enemy groups, joined as fuzz/map.cpp reads them.
mkdir -p "$out/map"
cut=$'\n--lunor-fuzz-cut--\n'
for map in "$data"/map/map*.dat; do
  n=$(basename "$map" .dat)
  n=${n#map}
  {
    cat "$map"
    for p in 0 1 2 3 4 5 6 7; do
      printf '%s' "$cut"
      cat "$data/map/obj${n}_$p.dat"
    done
    printf '%s' "$cut"
    cat "$data/map/enm$n.dat"
  } > "$out/map/scenario$n"
done

# Inputs that once found a fault.
for kept in "$here"/../tests/fixtures/fuzz/*/; do
  [ -d "$kept" ] || continue
  target=$(basename "$kept")
  [ -d "$out/$target" ] || { echo "tests/fixtures/fuzz/$target: no such fuzz target" >&2; exit 1; }
  cp "$kept"* "$out/$target/"
done
