# Shared by the end-to-end checks that play several headless scripts on one data folder.
# The sourcing script sets bin (the game binary), work (its folder), data (the data folder)
# and seed before calling these.

run() {  # run NAME [OPTIONS...]: plays $work/NAME.txt in the shared data folder
  local name=$1
  shift
  ALSOFT_DRIVERS=null "$bin" --headless --seed "$seed" --clock 1700000000 --data-dir "$data" "$@" \
    --script "$work/$name.txt" >"$work/$name.out" 2>"$work/$name.err"
}

expect() {  # expect NAME N TEXT...: the Nth line run NAME printed holds every TEXT
  local name=$1 n=$2 line
  shift 2
  line=$(sed -n "${n}p" "$work/$name.out")
  for want in "$@"; do
    grep -qF -- "$want" <<<"$line" || { echo "$name, dump $n: missing $want"; echo "${line:0:600}"; exit 1; }
  done
}
