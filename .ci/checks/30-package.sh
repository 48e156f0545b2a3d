#!/usr/bin/env bash
# The program and its run-time as installed packages:
#
#   1. `make package` builds the Debian package, in the build that the
#      install below uses as well.
#   2. `cmake --install` of that build to a temporary prefix holds the
#      program, its manual page, the libraries and the CMake package files,
#      and every installed public header compiles on its own against the
#      prefix alone, so none of them needs a header that stays in the tree.
#   3. The examples, examples/sum and examples/hex, copied out of the
#      tree, are each configured against that prefix by their own CMake
#      project (find_package), built with g++ and with clang++ under the
#      strict warning set, and run on inputs whose output is known. sum: the
#      literal syntax, a sum beyond 32 bits, the end of input, and the
#      termination report on bad input. hex, from a disk file and through a
#      pipe: the literal forms written in base 16, blank lines, trailing
#      blanks and no last line mark, and a malformed or out-of-range number
#      at the start, in the middle and at the end of a line, each reported
#      with its line and skipped to the next line, with exit status 1.
#   4. The installed manual page renders without a single warning.
#   5. The .deb holds the same files as the install, depends on the package
#      of every shared library its program loads (none when the program is
#      linked statically), and the program unpacked from it passes the
#      worked example and ends a failed run with the termination report.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${PACKAGE_BUILD:-build/package}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# check NAME PROGRAM STDIN STDOUT STDERR STATUS: runs PROGRAM on STDIN and
# compares its standard output, standard error and exit status. The three
# texts are given with printf %b escapes (\n, \t).
check() {
  local name=$1 program=$2 status=0
  printf '%b' "$3" >"$work/stdin"
  printf '%b' "$4" >"$work/stdout.expected"
  printf '%b' "$5" >"$work/stderr.expected"
  "$program" <"$work/stdin" >"$work/stdout" 2>"$work/stderr" || status=$?
  if cmp -s "$work/stdout" "$work/stdout.expected" &&
     cmp -s "$work/stderr" "$work/stderr.expected" && [ "$status" = "$6" ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (exit status $status, expected $6)"
    diff -u "$work/stdout.expected" "$work/stdout" | sed 's/^/  stdout /' || true
    diff -u "$work/stderr.expected" "$work/stderr" | sed 's/^/  stderr /' || true
    failed=1
  fi
}

# fail MESSAGE: notes a failed check and goes on with the others.
fail() {
  echo "FAILED: $1"
  failed=1
}

# quietly COMMAND...: runs COMMAND, and shows its output only if it fails.
quietly() {
  "$@" >"$work/log" 2>&1 || { cat "$work/log"; return 1; }
}

# 1. The Debian package.
make package PACKAGE_BUILD="$build"
debs=("$build"/use-seq-search_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAILED: expected one .deb in $build"; exit 1; }
deb=${debs[0]}

# 2. The install.
prefix=$work/prefix
quietly cmake --install "$build" --prefix "$prefix"
for file in bin/use_seq_search share/man/man1/use_seq_search.1 \
            lib/cmake/use_seq_search/use_seq_search-config.cmake \
            lib/use_seq_search/libplatform_stream.a lib/use_seq_search/libfailures.a \
            lib/use_seq_search/libtext_io.a lib/use_seq_search/libseq_search.a; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
include=$prefix/include/use_seq_search
headers=$(cd "$include" && find . -name '*.hpp' | sed 's|^\./||' | sort)
[ -n "$headers" ] || fail "no public header installed"
for header in $headers; do
  echo "#include \"$header\"" |
    g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I"$include" -x c++ - ||
    fail "installed header does not compile on its own: $header"
done

# 3. The examples, against the installed package only.

# check_hex LABEL PROGRAM: the cases of examples/hex. A malformed number is
# reported where the read stopped: at a character that cannot go on (its
# column), or at a blank, a line end or the end of input (the column the
# text before it ends at).
check_hex() {
  local label=$1 hex=$2
  check "$label: empty input" "$hex" '' '' '' 0
  check "$label: literal forms, several on a line" "$hex" \
    '255 -1 0\n16#ff# 2#1010# 8:17:\n1E3 1_000 2#1#E3\n-2147483648 2147483647\n' \
    '16#FF#\n-16#1#\n16#0#\n16#FF#\n16#A#\n16#F#\n16#3E8#\n16#3E8#\n16#8#\n-16#80000000#\n16#7FFFFFFF#\n' '' 0
  check "$label: blank lines, tabs, trailing blanks, no last line mark" "$hex" \
    '\n  7 \t\n\n\t8  9 \t' '16#7#\n16#8#\n16#9#\n' '' 0
  check "$label: blank lines and blanks only" "$hex" '\n \t\n\n  ' '' '' 0
  check "$label: a malformed line in the middle" "$hex" '1\n2 x 3\n4\n' \
    '16#1#\n16#2#\n16#4#\n' "line 2: unexpected 'x' at column 3\n" 1
  check "$label: numbers out of range" "$hex" \
    '2147483648\n-2147483649 5\n16#80000000#\n7\n' '16#7#\n' \
    'line 1: not an Integer, ending at column 10\nline 2: not an Integer, ending at column 11\nline 3: not an Integer, ending at column 12\n' 1
  check "$label: malformed at the start and end of lines, after a blank line, at the end of input" "$hex" \
    'x 1\n2 3_\n\n4\n  -' '16#2#\n16#4#\n' \
    "line 1: unexpected 'x' at column 1\nline 2: not an Integer, ending at column 4\nline 5: not an Integer, ending at column 3\n" 1
  check "$label: malformed forms, the last line without a line mark" "$hex" \
    '16#FF:\n1__0\n1E\n2#102#\n\n  abc' '' \
    "line 1: unexpected ':' at column 6\nline 2: unexpected '_' at column 3\nline 3: not an Integer, ending at column 2\nline 4: not an Integer, ending at column 6\nline 6: unexpected 'a' at column 3\n" 1
  check "$label: lines ending with CR LF" "$hex" '12\r\n13\r\n' '16#C#\n16#D#\n' \
    'line 1: unexpected character 13 at column 3\nline 2: unexpected character 13 at column 3\n' 1
}

for example_name in sum hex; do
  cp -r "examples/$example_name" "$work/$example_name"
done
for compiler in g++ clang++; do
  for example_name in sum hex; do
    example=$work/$example_name-$compiler
    quietly cmake -S "$work/$example_name" -B "$example" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" \
      -DCMAKE_PREFIX_PATH="$prefix"
    found=$(sed -n 's/^use_seq_search_DIR:PATH=//p' "$example/CMakeCache.txt")
    [ "$found" = "$prefix/lib/cmake/use_seq_search" ] ||
      fail "$example_name ($compiler) found the package at '$found', not in the install"
    quietly cmake --build "$example"
  done

  sum=$work/sum-$compiler/sum
  check "sum ($compiler): empty input" "$sum" '' '0\n' '' 0
  check "sum ($compiler): literal forms" "$sum" \
    '16#FF#\n1E3\n-2#101#\n1_000\n' '2250\n' '' 0
  check "sum ($compiler): ten times 2147483647" "$sum" \
    "$(printf '2147483647\\n%.0s' 1 2 3 4 5 6 7 8 9 10)" '21474836470\n' '' 0
  check "sum ($compiler): blanks, tabs, two on a line, no last line mark" "$sum" \
    '  -2147483648\t-2147483648\n\n 7' '-4294967289\n' '' 0
  check "sum ($compiler): a malformed number" "$sum" '5\nx\n' '' \
    '\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:89 instantiated at a-inteio:18\n' 1
  check "sum ($compiler): a number beyond Integer" "$sum" '1\n2147483648\n' '' \
    '\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:89 instantiated at a-inteio:18\n' 1

  # hex reads a disk file by seeking back after a look ahead, and a pipe by
  # keeping what it read ahead: both roads, with the same cases.
  hex=$work/hex-$compiler/hex
  printf '#!/bin/sh\ncat | "%s"\n' "$hex" >"$work/hex-pipe-$compiler"
  chmod +x "$work/hex-pipe-$compiler"
  check_hex "hex ($compiler)" "$hex"
  check_hex "hex ($compiler), through a pipe" "$work/hex-pipe-$compiler"
done

# 4. The manual page: groff's warnings go to standard error, its status
# stays 0, so any text there is the failure.
groff -man -ww -z "$prefix/share/man/man1/use_seq_search.1" 2>"$work/groff.txt" || true
if [ -s "$work/groff.txt" ]; then
  fail "the manual page has rendering warnings"
  cat "$work/groff.txt"
fi

# 5. The Debian package.
root=$work/deb
dpkg-deb -x "$deb" "$root"
(cd "$prefix" && find . -type f | sort) >"$work/installed.txt"
(cd "$root/usr" && find . -type f | sort) >"$work/packaged.txt"
if ! cmp -s "$work/installed.txt" "$work/packaged.txt"; then
  fail "the .deb and the install hold different files"
  diff -u "$work/installed.txt" "$work/packaged.txt" || true
fi
program=$root/usr/bin/use_seq_search
depends=$(dpkg-deb -f "$deb" Depends)
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for pair in libc.so.6:libc6 libstdc++.so.6:libstdc++6; do
  library=${pair%%:*}
  package=${pair##*:}
  grep -qxF "$library" <<<"$needed" || continue
  tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$package" ||
    fail "the program loads $library but the .deb does not depend on $package: '$depends'"
done
check "packaged use_seq_search: the worked example" "$program" \
  '4\n12\n-3\nx\n7\n0\n7\n' \
  "Enter number of test elements (0-10).\nEnter the test elements, one per line.\n value 'x' that you entered was not valid \n please re-enter  please continue on :\nInput value for which to search: \nSearch value found at location  3\n" \
  '' 0
check "packaged use_seq_search: a negative count" "$program" '-1\n' \
  'Enter number of test elements (0-10).\n' \
  '\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n' 1

if [ "$failed" -ne 0 ]; then
  echo "package checks FAILED"
  exit 1
fi
echo "package checks passed"
