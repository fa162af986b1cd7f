#!/usr/bin/env bash
# QXTR17C build and run script.
#   ./build.sh test    install what the build needs, build under ASan/UBSan, run all tests
#                      and a short run of every fuzz target
#   ./build.sh bench   build and run the benchmarks (release build)
#   ./build.sh demo [--daemon]
#                      release build, lay out the demo installation in build/demo and print
#                      the demo company's E101 quotations to PDF, by item and by category;
#                      with --daemon the application server runs as sliphostd
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}

PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          libxml2-dev libsqlite3-dev libopencc-dev opencc libssl-dev
          libcairo2-dev libfreetype-dev libfontconfig-dev fonts-arphic-uming libpng-dev
          libjpeg62-turbo-dev libgif-dev libemf2svg-dev librsvg2-dev
          libcups2-dev poppler-utils libpoppler-cpp-dev qpdf cups-daemon libzint-dev python3-reportlab
          libcurl4-openssl-dev libzip-dev zlib1g-dev libssl-dev openssl)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages; run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
}

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

run_tests() {
  configure build/test -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON
  cmake --build build/test -j "$JOBS"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build/test -j "$JOBS" --output-on-failure
  run_fuzz
}

run_fuzz() {
  CC=clang CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_FUZZ=ON
  cmake --build build/fuzz -j "$JOBS" --target fuzz
  local seconds=${QX_FUZZ_SECONDS:-20}
  for f in $(find build/fuzz -type f -name '*_fuzz' -perm -u+x | sort); do
    local name corpus
    name=$(basename "$f")
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus"
    # Seeds live beside the target, in <target>_corpus/.
    seeds=$(find "$ROOT" -path "$ROOT/build" -prune -o -type d -name "${name}_corpus" -print | head -n 1)
    echo "fuzz: $name for ${seconds}s"
    # A memory limit too: what a target builds from hostile bytes must stay bounded.
    "$f" -max_total_time="$seconds" -rss_limit_mb=1024 -print_final_stats=0 "$corpus" ${seeds:+"$seeds"} \
      >build/fuzz/"$name".log 2>&1 \
      || { tail -n 40 build/fuzz/"$name".log; echo "fuzz target $name failed"; exit 1; }
  done
}

run_bench() {
  configure build/bench -DCMAKE_BUILD_TYPE=Release -DQX_TESTS=OFF -DQX_BENCH=ON
  cmake --build build/bench -j "$JOBS"
  for b in $(find build/bench/bench -maxdepth 1 -type f -name '*_bench' -perm -u+x | sort); do
    "$b"
  done
}

# Documents printed so far: the print-count requests in the server's SQL trace.
printed_documents() {
  { grep -c '^UpdatePrintCount' "$1" 2>/dev/null || true; } | head -n 1
}

run_demo() {
  local daemon=0
  case "${1:-}" in
    --daemon) daemon=1 ;;
    "") ;;
    *) echo "usage: $0 demo [--daemon]" >&2; exit 2 ;;
  esac
  configure build/release -DCMAKE_BUILD_TYPE=Release -DQX_TESTS=OFF
  cmake --build build/release -j "$JOBS" --target qxdemo qxhost sliphostd QXTR17C
  local work=$ROOT/build/demo bin=$ROOT/build/release
  local qxdemo qxhost sliphostd library
  qxdemo=$(find "$bin" -type f -name qxdemo -perm -u+x | head -n 1)
  qxhost=$(find "$bin" -type f -name qxhost -perm -u+x | head -n 1)
  sliphostd=$(find "$bin" -type f -name sliphostd -perm -u+x | head -n 1)
  "$qxdemo" --force "$work" >/dev/null
  mkdir -p "$work/out"
  rm -f "$work/out"/QXTR17_E101_*.pdf "$work/out"/*.trace
  local trace=$work/out/sql.trace
  if [ "$daemon" -eq 1 ]; then
    "$sliphostd" --trace "$trace" "$work/Data/demo.db" 0 >"$work/out/sliphostd.log" 2>&1 &
    DEMO_SERVER=$!
    trap 'kill "$DEMO_SERVER" 2>/dev/null || true' EXIT
    local port=""
    for _ in $(seq 100); do
      port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out/sliphostd.log")
      [ -n "$port" ] && break
      sleep 0.1
    done
    [ -n "$port" ] || { cat "$work/out/sliphostd.log"; echo "sliphostd did not start" >&2; exit 1; }
    "$qxdemo" --force --server localhost --port "$port" --keep-db "$work" >/dev/null
  else
    export QX_APPSERVER_TRACE=$trace
  fi
  library=$work/Halvorant/Client/C_PKG/QXTR17C.so
  cp "$(find "$bin" -type f -name QXTR17C.so | head -n 1)" "$library"
  set -a; . "$work/demo.env"; set +a
  local layout name file before docs pages
  for layout in by-item:0 by-category:1; do
    name=${layout%%:*}
    file=$work/out/QXTR17_E101_$name.pdf
    before=$(printed_documents "$trace")
    "$qxhost" "$library" --user DS --company DEMO \
      --set edtTA001=E101 --set cboTA031=6 --set cboTA030=3 --set cboTA019=2 --set rgpPrintType="${layout#*:}" \
      --print "$file" >"$work/out/$name.log" || { cat "$work/out/$name.log"; exit 1; }
    docs=$(( $(printed_documents "$trace") - before ))
    pages=$(pdfinfo "$file" | awk '/^Pages:/ {print $2}')
    echo "$file: $docs documents, $pages pages"
  done
}

case "${1:-}" in
  test) install_packages; run_tests ;;
  bench) install_packages; run_bench ;;
  demo) install_packages; shift; run_demo "$@" ;;
  *) echo "usage: $0 test|bench|demo [--daemon]" >&2; exit 2 ;;
esac
