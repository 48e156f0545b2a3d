#!/usr/bin/env bash
# The program and its run-time as installed packages:
#
#   1. `make package` builds the two Debian packages, use-seq-search (the
#      program) and libuse-seq-search-dev (the run-time), in the build that
#      the install below uses as well, and lintian finds no error and no
#      warning in either (its info tags are shown); every override it takes
#      comes with a comment that gives its reason.
#   2. `cmake --install` of that build to a temporary prefix holds the
#      program, its manual page, the libraries, the CMake package files and
#      the pkg-config file, and every installed public header compiles on
#      its own against the prefix alone, so none of them needs a header
#      that stays in the tree; the installed libraries' external symbols
#      are all in the public namespaces (tests/compile/check_symbols.py).
#   3. The examples, examples/sum, examples/hex and examples/numbered,
#      copied out of the
#      tree, are each configured against that prefix by their own CMake
#      project (find_package), built with g++ and with clang++ under the
#      strict warning set without the compiler or the linker printing
#      anything (a user's build log stays silent: no warning, no note), and
#      run on inputs whose output is known. sum: the
#      literal syntax, a sum beyond 32 bits, the 64-bit bounds, the end of
#      input, and a malformed number, a number beyond 64 bits and a sum
#      that would leave the range, each reported with its line (counted
#      across a page mark), and a file whose lines end with CR LF read
#      with --crlf. hex, from a disk file and through a
#      pipe: the literal forms written in base 16, blank lines, trailing
#      blanks and no last line mark, and a malformed or out-of-range number
#      at the start, in the middle and at the end of a line, each reported
#      with its line and skipped to the next line, with exit status 1.
#      numbered, on files named on its command line and on standard input:
#      the lines numbered in their column, and a missing file and a
#      directory reported with their names while the rest is written, with
#      exit status 1.
#   4. The installed manual page is the source page compressed with
#      gzip -9n, and renders without a single warning.
#   5. The two packages hold between them the files of the install and the
#      files that only a Debian package carries (each one's copyright and
#      changelog, the program's lintian overrides), none in both and each
#      in its own package; the program is linked as the
#      package build links it (the C library shared, the C++ and gcc
#      run-times in), its package depends on the package of every shared
#      library it loads, and each changelog names the packages' version.
#   6. Both packages unpacked into a temporary root: the program from there
#      passes the worked example and ends a failed run with the termination
#      report. With the development package alone in another root, the three
#      examples build against it, silently, through its CMake package and
#      through its pkg-config file (with g++ and clang++), which give the
#      compiler the same options, and run. A program that recurses under a
#      handler, built through either file with the options taken by choice
#      (use_seq_search::recursion_faults, or the file's variable for the
#      compiler in use), takes its stack overflow in that handler, and both
#      files give it the same options. find_package asked for the program
#      fails there, and finds it in the root that holds both packages.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${PACKAGE_BUILD:-build/package}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for tool in lintian dpkg-deb pkg-config gzip groff; do
  command -v "$tool" >/dev/null ||
    { echo "FAILED: $tool is not installed (lintian, dpkg-dev, pkgconf, gzip, groff-base)"; exit 1; }
done

# check NAME PROGRAM STDIN STDOUT STDERR STATUS [ARGUMENT...]: runs PROGRAM
# with the arguments on STDIN and compares its standard output, standard
# error and exit status. The three texts are given with printf %b escapes
# (\n, \t).
check() {
  local name=$1 program=$2 status=0
  printf '%b' "$3" >"$work/stdin"
  printf '%b' "$4" >"$work/stdout.expected"
  printf '%b' "$5" >"$work/stderr.expected"
  "$program" "${@:7}" <"$work/stdin" >"$work/stdout" 2>"$work/stderr" || status=$?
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

# 1. The Debian packages, and lintian on them.
program_package=use-seq-search
development_package=libuse-seq-search-dev
make package PACKAGE_BUILD="$build"
debs=("$build"/*.deb)
[ ${#debs[@]} -eq 2 ] || { echo "FAILED: expected two .deb files in $build: ${debs[*]}"; exit 1; }
program_deb=$(ls "$build/${program_package}"_*.deb)
development_deb=$(ls "$build/${development_package}"_*.deb)
version=$(dpkg-deb -f "$program_deb" Version)
[ "$(dpkg-deb -f "$development_deb" Version)" = "$version" ] ||
  fail "the packages have different versions: $version and $(dpkg-deb -f "$development_deb" Version)"

echo "lintian:"
status=0
lintian --fail-on error,warning --display-info --show-overrides "$program_deb" "$development_deb" \
  >"$work/lintian.txt" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.txt" | sed 's/^/  /' || true
if [ "$status" -eq 0 ]; then
  echo "ok: lintian reports no error and no warning"
else
  fail "lintian reports an error or a warning (exit status $status)"
fi
for deb in "$program_deb" "$development_deb"; do
  overrides=$work/overrides
  dpkg-deb --fsys-tarfile "$deb" |
    tar -xO --wildcards './usr/share/lintian/overrides/*' >"$overrides" 2>/dev/null || : >"$overrides"
  # An override line must follow a comment line (its reason) or another
  # override that shares that reason.
  unexplained=$(awk '/^#/ { explained = 1; next }
                     /^[[:space:]]*$/ { explained = 0; next }
                     !explained { print }' "$overrides")
  [ -z "$unexplained" ] || fail "$(basename "$deb"): lintian overrides without a reason: $unexplained"
done

# 2. The install.
prefix=$work/prefix
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
[ -n "$libdir" ] || { echo "FAILED: no CMAKE_INSTALL_LIBDIR in $build/CMakeCache.txt"; exit 1; }
quietly cmake --install "$build" --prefix "$prefix"
for file in bin/use_seq_search share/man/man1/use_seq_search.1.gz \
            "$libdir"/cmake/use_seq_search/use_seq_search-config.cmake \
            "$libdir"/pkgconfig/use_seq_search.pc \
            "$libdir"/use_seq_search/libplatform_stream.a "$libdir"/use_seq_search/libfailures.a \
            "$libdir"/use_seq_search/libtext_io.a "$libdir"/use_seq_search/libruntime.a \
            "$libdir"/use_seq_search/libseq_search.a; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
python3 tests/compile/check_symbols.py "$prefix/$libdir"/use_seq_search/lib*.a ||
  fail "an installed library has an external symbol outside the public namespaces"
include=$prefix/include/use_seq_search
headers=$(cd "$include" && find . -name '*.hpp' | sed 's|^\./||' | sort)
[ -n "$headers" ] || fail "no public header installed"
for header in $headers; do
  echo "#include \"$header\"" |
    g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I"$include" -x c++ - ||
    fail "installed header does not compile on its own: $header"
done

# 3. The examples, against the installed package only.

# check_sum LABEL PROGRAM: the cases of examples/sum.
range='-9223372036854775808 to 9223372036854775807'
check_sum() {
  local label=$1 sum=$2
  check "$label: empty input" "$sum" '' '0\n' '' 0
  check "$label: literal forms" "$sum" \
    '16#FF#\n1E3\n-2#101#\n1_000\n' '2250\n' '' 0
  check "$label: ten times 2147483647" "$sum" \
    "$(printf '2147483647\\n%.0s' 1 2 3 4 5 6 7 8 9 10)" '21474836470\n' '' 0
  check "$label: blanks, tabs, two on a line, no last line mark" "$sum" \
    '  -2147483648\t-2147483648\n\n 7' '-4294967289\n' '' 0
  check "$label: unsigned 32-bit values as od -tu4 writes them" "$sum" \
    '  4294967295  4294967295          0  3000000000\n' '11589934590\n' '' 0
  check "$label: the 64-bit bounds" "$sum" \
    '9223372036854775807\n-9223372036854775808\n-9223372036854775807\n' \
    '-9223372036854775808\n' '' 0
  check "$label: a malformed number, on its line" "$sum" '5\n\n6 x\n' '' \
    "sum: line 3: not an integer from $range\\n" 1
  check "$label: a number beyond 64 bits" "$sum" '1\n9223372036854775808\n' '' \
    "sum: line 2: not an integer from $range\\n" 1
  check "$label: a sum beyond 64 bits, never wrapped" "$sum" '9223372036854775807\n0\n1\n' '' \
    "sum: line 3: the sum leaves the range $range\\n" 1
  check "$label: a page mark before the bad line, lines counted across it" "$sum" \
    '1\n2\n3\n4\n\f5\n6\nx\n' '' "sum: line 7: not an integer from $range\\n" 1
  check "$label: CR LF line ends with --crlf" "$sum" '1\r\n2\r\n\r\n 3\r\n4' '10\n' '' 0 --crlf
  check "$label: CR LF line ends with --crlf, a malformed number on its line" "$sum" \
    '1\r\n2\r\nx\r\n' '' "sum: line 3: not an integer from $range\\n" 1 --crlf
  check "$label: CR LF line ends without --crlf" "$sum" '1\r\n2\r\n' '' \
    "sum: line 1: not an integer from $range\\n" 1
  check "$label: --help" "$sum" '' \
    'usage: sum [--crlf]\nReads integers from standard input, separated by blanks and line ends,\nand writes their sum.\n  --crlf  the input'"'"'s lines end with CR LF (a Windows text file)\n  --help  writes this and ends\n' '' 0 --help
}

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
  check "$label: lines ending with CR LF, read with --crlf" "$hex" \
    '12 14\r\n\r\n13\r\n1x\r\n7' '16#C#\n16#E#\n16#D#\n16#1#\n16#7#\n' \
    "line 4: unexpected 'x' at column 2\n" 1 --crlf
  check "$label: --help" "$hex" '' \
    'usage: hex [--crlf]\nWrites each integer of standard input in base 16, one on a line.\n  --crlf  the input'"'"'s lines end with CR LF (a Windows text file)\n  --help  writes this and ends\n' '' 0 --help
}

# check_numbered LABEL PROGRAM: the cases of examples/numbered, on files
# made here: every line numbered in its column, empty lines and a last line
# without a mark included, a line longer than the program's buffer copied
# whole, several files with their headings, page marks kept where they
# stood (a disk file ends its lines and pages at them, standard input from
# a disk file too), and a file that cannot be opened (missing, a directory)
# reported with its name while the others are still written, with exit
# status 1. Then every byte of the license texts and of a binary program
# comes back when the numbers are taken off.
check_numbered() {
  local label=$1 numbered=$2 files=$work/numbered-files
  mkdir -p "$files/folder"
  printf 'one\n\nthree' >"$files/a.txt"
  printf 'x\n' >"$files/b.txt"
  local long
  long=$(printf 'y%.0s' $(seq 5000))
  printf '%s\nz\n' "$long" >"$files/long.txt"
  check "$label: standard input" "$numbered" 'a\n\nb' '     1  a\n     2  \n     3  b\n' '' 0
  check "$label: one file, an empty line, no last line mark" "$numbered" '' \
    '     1  one\n     2  \n     3  three\n' '' 0 "$files/a.txt"
  check "$label: a line longer than the buffer" "$numbered" '' \
    "     1  $long\n     2  z\n" '' 0 "$files/long.txt"
  check "$label: a missing file among others" "$numbered" '' \
    "$files/a.txt\n     1  one\n     2  \n     3  three\n\n$files/b.txt\n     1  x\n" \
    "numbered: cannot open \"$files/missing.txt\": no such file or directory\n" 1 \
    "$files/a.txt" "$files/missing.txt" "$files/b.txt"
  check "$label: a directory" "$numbered" '' '' \
    "numbered: cannot open \"$files/folder\": it is a directory\n" 1 "$files/folder"
  printf '1\n2\n\f3\nx\fy\n\f' >"$files/pages.txt"
  check "$label: page marks of a disk file" "$numbered" '' \
    '     1  1\n     2  2\n\f     3  3\n     4  x\f     5  y\n\f' '' 0 "$files/pages.txt"
  check "$label: page marks of standard input from a disk file" "$numbered" 'x\fy\n\f' \
    '     1  x\f     2  y\n\f' '' 0
  local text
  for text in /usr/share/common-licenses/* "$numbered"; do
    "$numbered" "$text" | python3 -c '
import sys
out, expected, at, number = sys.stdin.buffer.read(), open(sys.argv[1], "rb").read(), 0, 0
back = bytearray()
while at < len(out):
    while at < len(out) and out[at] == 12:
        back.append(12)
        at += 1
    if at == len(out):
        break
    number += 1
    assert out[at:at + 8] == b"%6d  " % number, f"line {number}: no number at byte {at}"
    end = at + 8
    while end < len(out) and out[end] not in (10, 12):
        end += 1
    back += out[at + 8:end + 1]
    at = end + 1
if not expected.endswith((b"\n", b"\n\f")):
    expected += b"\n"
sys.exit(0 if back == expected else 1)' "$text" && echo "ok: $label: every byte of $text" ||
      fail "$label: bytes of $text lost or changed"
  done
}

# build_against PROJECT COMPILER PREFIX BUILD_DIR: configures the CMake
# project in $work/PROJECT against PREFIX alone and builds it under the
# strict warning set; the package must be found in PREFIX. What the
# compiler and the linker printed (ninja's own progress left out) is left
# in $work/build.log. Fails when the project does not configure or build.
build_against() {
  local project=$1 compiler=$2 package_prefix=$3 build_dir=$4
  local label="$project ($compiler, CMake package in $package_prefix)"
  quietly cmake -S "$work/$project" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_PREFIX_PATH="$package_prefix" ||
    { fail "$label does not configure"; return 1; }
  local found
  found=$(sed -n 's/^use_seq_search_DIR:PATH=//p' "$build_dir/CMakeCache.txt")
  [ "$found" = "$package_prefix/$libdir/cmake/use_seq_search" ] ||
    fail "$label found the package at '$found'"
  cmake --build "$build_dir" -- --quiet >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "$label does not build"; return 1; }
}

# silent LABEL: the build whose output is in $work/build.log printed
# nothing: no warning, no note.
silent() {
  if [ -s "$work/build.log" ]; then
    fail "$1: the build printed something"
    sed 's/^/  /' "$work/build.log"
  else
    echo "ok: $1 builds without a word"
  fi
}

# build_with_cmake EXAMPLE COMPILER PREFIX BUILD_DIR: build_against for a
# copy of the example, which links the default targets: the build prints
# nothing.
build_with_cmake() {
  build_against "$@" && silent "$1 ($2, CMake package in $3)"
}

# code_generation_options COMMAND: the options of a compiler command that
# decide how code is generated (-f..., and -mllvm with its argument),
# sorted, on one line.
code_generation_options() {
  tr ' ' '\n' <<<"$1" | awk '$0 == "-mllvm" { getline argument; print $0 " " argument; next }
                             /^-f/ { print }' | sort -u | paste -sd ' '
}

for example_name in sum hex numbered; do
  cp -r "examples/$example_name" "$work/$example_name"
done
for compiler in g++ clang++; do
  for example_name in sum hex numbered; do
    build_with_cmake "$example_name" "$compiler" "$prefix" "$work/$example_name-$compiler" || true
  done
  check_sum "sum ($compiler)" "$work/sum-$compiler/sum"

  # hex reads a disk file by seeking back after a look ahead, and a pipe by
  # keeping what it read ahead: both roads, with the same cases.
  hex=$work/hex-$compiler/hex
  printf '#!/bin/sh\ncat | "%s" "$@"\n' "$hex" >"$work/hex-pipe-$compiler"
  chmod +x "$work/hex-pipe-$compiler"
  check_hex "hex ($compiler)" "$hex"
  # From a disk file an FF is a page mark, and lines are counted across it.
  check "hex ($compiler): a page mark before the bad line" "$hex" '1\n\f2 x\n3' \
    '16#1#\n16#2#\n16#3#\n' "line 2: unexpected 'x' at column 3\n" 1
  check_hex "hex ($compiler), through a pipe" "$work/hex-pipe-$compiler"
  check_numbered "numbered ($compiler)" "$work/numbered-$compiler/numbered"
done

# 4. The manual page: the source page compressed reproducibly (no name and
# no time stamp in the gzip header). groff's warnings go to standard error,
# its status stays 0, so any text there is the failure.
manual=$prefix/share/man/man1/use_seq_search.1.gz
gzip -9n -c doc/use_seq_search.1 | cmp -s - "$manual" ||
  fail "the installed manual page is not doc/use_seq_search.1 compressed with gzip -9n"
gzip -dc "$manual" | groff -man -ww -z 2>"$work/groff.txt" || true
if [ -s "$work/groff.txt" ]; then
  fail "the manual page has rendering warnings"
  cat "$work/groff.txt"
fi

# 5. The packages' contents, the program's link and the dependencies.
root=$work/root
development_root=$work/development-root
for deb in "$program_deb" "$development_deb"; do
  dpkg-deb -x "$deb" "$root"
done
dpkg-deb -x "$development_deb" "$development_root"

# package_of FILE: the package that a file under /usr belongs in.
package_of() {
  case $1 in
    ./bin/* | ./share/man/* | ./share/doc/"$program_package"/* | ./share/lintian/overrides/"$program_package")
      echo "$program_package" ;;
    *)
      echo "$development_package" ;;
  esac
}
{
  (cd "$prefix" && find . -type f)
  for package in "$program_package" "$development_package"; do
    printf './share/doc/%s/%s\n' "$package" copyright "$package" changelog.gz
  done
  echo "./share/lintian/overrides/$program_package"
} | sort >"$work/installed.txt"
: >"$work/packaged.txt"
for deb in "$program_deb" "$development_deb"; do
  package=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/|./|' | sort >"$work/files.txt"
  cat "$work/files.txt" >>"$work/packaged.txt"
  while read -r file; do
    [ "$(package_of "$file")" = "$package" ] || fail "$package holds $file, which belongs in $(package_of "$file")"
  done <"$work/files.txt"
done
sort "$work/packaged.txt" -o "$work/packaged.txt"
if ! cmp -s "$work/installed.txt" "$work/packaged.txt"; then
  fail "the two .deb files together hold other files than the install and the Debian files"
  diff -u "$work/installed.txt" "$work/packaged.txt" || true
fi
duplicated=$(uniq -d "$work/packaged.txt")
[ -z "$duplicated" ] || fail "files in both packages: $duplicated"

program=$root/usr/bin/use_seq_search
readelf -lW "$program" | grep -q 'Requesting program interpreter' ||
  fail "the packaged program is a static executable"
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -qxF libc.so.6 <<<"$needed" || fail "the packaged program does not load the C library: $needed"
for library in libstdc++.so.6 libgcc_s.so.1; do
  if grep -qxF "$library" <<<"$needed"; then
    fail "the packaged program loads $library, which the package link puts in it"
  fi
done
depends=$(dpkg-deb -f "$program_deb" Depends)
for pair in libc.so.6:libc6 libm.so.6:libc6 libstdc++.so.6:libstdc++6 libgcc_s.so.1:libgcc-s1; do
  library=${pair%%:*}
  package=${pair##*:}
  grep -qxF "$library" <<<"$needed" || continue
  sed 's/^ *//; s/ .*//' <<<"${depends//[,|]/$'\n'}" | grep -qxF "$package" ||
    fail "the program loads $library but $program_package does not depend on $package: '$depends'"
done
for package in "$program_package" "$development_package"; do
  top=$(gzip -dc "$root/usr/share/doc/$package/changelog.gz" | head -n 1)
  [[ $top == "$program_package ($version) "* ]] ||
    fail "the changelog of $package begins with '$top', not with version $version"
done

# 6. From the unpacked packages: the program, and the examples built
# against the development package with CMake and with pkg-config.
check "packaged use_seq_search: the worked example" "$program" \
  '4\n12\n-3\nx\n7\n0\n7\n' \
  "Enter number of test elements (0-10).\nEnter the test elements, one per line.\n value 'x' that you entered was not valid \n please re-enter  please continue on :\nInput value for which to search: \nSearch value found at location  3\n" \
  '' 0
check "packaged use_seq_search: a negative count" "$program" '-1\n' \
  'Enter number of test elements (0-10).\n' \
  '\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n' 1
check "packaged use_seq_search --version: the packages' own version" "$program" '4\n' \
  "use_seq_search ${version%%-*}\n" '' 0 --version

# pkg_config ARGUMENTS...: pkg-config reading the development root's
# file alone, not any installed on this machine.
pkg_config() {
  PKG_CONFIG_LIBDIR=$development_root/usr/$libdir/pkgconfig pkg-config "$@"
}
# pkg_config_in_sysroot ARGUMENTS...: the same, the root given as the
# sysroot, as a cross build gives it.
pkg_config_in_sysroot() {
  PKG_CONFIG_SYSROOT_DIR=$development_root pkg_config "$@"
}
# check_pkg_config_dirs LABEL COMMAND...: the include and library
# directories that COMMAND --cflags --libs gives are the development
# root's.
check_pkg_config_dirs() {
  local label=$1 flags includes libraries
  shift
  flags=$("$@" --cflags --libs use_seq_search 2>&1) || true
  includes=$(tr ' ' '\n' <<<"$flags" | sed -n 's|^-I||p' | xargs -r realpath -m)
  libraries=$(tr ' ' '\n' <<<"$flags" | sed -n 's|^-L||p' | xargs -r realpath -m)
  if [ "$includes" = "$development_root/usr/include/use_seq_search" ] &&
     [ "$libraries" = "$development_root/usr/$libdir/use_seq_search" ]; then
    echo "ok: pkg-config, $label"
  else
    fail "pkg-config, $label, gives '$flags', not the directories of $development_root"
  fi
}
# The file finds its prefix from where it lies; a prefix given on the
# command line, and a sysroot, lead to the same directories.
check_pkg_config_dirs "the file where it lies" pkg_config
check_pkg_config_dirs "the prefix given" pkg_config --define-variable=prefix="$development_root/usr"
check_pkg_config_dirs "the root as sysroot" pkg_config_in_sysroot

# compile_with_pkg_config LABEL COMPILER OUTPUT SOURCE [OPTION...]: compiles
# and links SOURCE with the development root's pkg-config file and the
# given options, optimized, under the strict warning set. What the compiler
# and the linker printed is left in $work/build.log.
compile_with_pkg_config() {
  local label=$1 compiler=$2 output=$3 source=$4
  shift 4
  mkdir -p "$(dirname "$output")"
  # shellcheck disable=SC2046 # pkg-config's output is a list of words
  "$compiler" -O2 -Wall -Wextra -Wpedantic -Werror $(pkg_config --cflags use_seq_search) "$@" \
    "$source" $(pkg_config --libs use_seq_search) -o "$output" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "$label does not build with pkg-config"; return 1; }
}

# same_options LABEL BUILD_DIR PKG_CONFIG_OPTIONS: what the failure layer
# requires of code that links it (and what a program takes by choice)
# reaches the compiler the same through either file: the code generation
# options of the CMake build's first compile command and those given.
same_options() {
  local from_cmake from_pkg_config
  from_cmake=$(code_generation_options "$(sed -n 's/^ *"command": "\(.*\)",$/\1/p' \
                 "$2/compile_commands.json" 2>/dev/null | head -n 1)")
  from_pkg_config=$(code_generation_options "$3")
  if [ -n "$from_cmake" ] && [ "$from_cmake" = "$from_pkg_config" ]; then
    echo "ok: $1: the pkg-config file gives the CMake package's options: $from_cmake"
  else
    fail "$1: the CMake package gives '$from_cmake', the pkg-config file '$from_pkg_config'"
  fi
}

# A program whose plain recursion runs under a handler for STORAGE_ERROR,
# built with the options taken by choice: optimized, its handler takes the
# stack overflow (without them the optimizer finds that the recursion
# cannot raise, drops the handler, and the run ends with the report).
mkdir -p "$work/recursion"
cat >"$work/recursion/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(recursion LANGUAGES CXX)
find_package(use_seq_search 4.0 REQUIRED)
add_executable(recursion recursion.cpp)
target_link_libraries(recursion PRIVATE
  use_seq_search::runtime use_seq_search::text_io use_seq_search::recursion_faults)
EOF
cat >"$work/recursion/recursion.cpp" <<'EOF'
#include "failures/failure.hpp"
#include "runtime/run.hpp"
#include "text_io/text_io.hpp"

namespace {

// Recursion without end is the point here.
#pragma GCC diagnostic ignored "-Winfinite-recursion"

// Touches only its own frame and calls only itself. Adding after the call
// keeps it from becoming a jump that reuses the frame.
int recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
    return runtime::run(argc, argv, [] {
        try {
            recurse(0);
        } catch (const failures::failure_of<failures::STORAGE_ERROR>& taken) {
            text_io::put_line(taken.message());
        }
    });
}
EOF

for compiler in g++ clang++; do
  case $compiler in
    g++) recursion_options=$(pkg_config --variable=recursion_faults_gcc use_seq_search) ;;
    clang++) recursion_options=$(pkg_config --variable=recursion_faults_clang use_seq_search) ;;
  esac
  [ -n "$recursion_options" ] || fail "the pkg-config file has no recursion_faults options for $compiler"
  for example_name in sum hex numbered; do
    build_with_cmake "$example_name" "$compiler" "$development_root/usr" \
      "$work/$example_name-$compiler-cmake-package" || true
    label="$example_name ($compiler, pkg-config)"
    compile_with_pkg_config "$label" "$compiler" "$work/$example_name-$compiler-pkg-config/$example_name" \
      "$work/$example_name/$example_name.cpp" && silent "$label"
  done
  same_options "$compiler" "$work/sum-$compiler-cmake-package" "$(pkg_config --cflags use_seq_search)"

  build_against recursion "$compiler" "$development_root/usr" "$work/recursion-$compiler-cmake-package" ||
    true
  # shellcheck disable=SC2086 # the variable holds a list of options
  compile_with_pkg_config "recursion ($compiler)" "$compiler" "$work/recursion-$compiler-pkg-config/recursion" \
    "$work/recursion/recursion.cpp" $recursion_options || true
  same_options "$compiler, recursion_faults" "$work/recursion-$compiler-cmake-package" \
    "$(pkg_config --cflags use_seq_search) $recursion_options"

  for way in cmake-package pkg-config; do
    check "sum ($compiler, development package, $way): literal forms" "$work/sum-$compiler-$way/sum" \
      '16#FF#\n1E3\n-2#101#\n1_000\n' '2250\n' '' 0
    check "sum ($compiler, development package, $way): a malformed number" "$work/sum-$compiler-$way/sum" \
      '5\nx\n' '' "sum: line 2: not an integer from $range\\n" 1
    check "hex ($compiler, development package, $way): literal forms and a malformed line" \
      "$work/hex-$compiler-$way/hex" '255 2#1010#\n2 x 3\n-1E3\n' '16#FF#\n16#A#\n16#2#\n-16#3E8#\n' \
      "line 2: unexpected 'x' at column 3\n" 1
    check_numbered "numbered ($compiler, development package, $way)" "$work/numbered-$compiler-$way/numbered"
    check "recursion ($compiler, development package, $way): the stack overflow taken by its handler" \
      "$work/recursion-$compiler-$way/recursion" '' 'stack overflow (or erroneous memory access)\n' '' 0
  done
done

# find_package(... COMPONENTS program): not found where only the
# development package is, found in the root of both, pointing into it.
mkdir -p "$work/program-component"
cat >"$work/program-component/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(program_component LANGUAGES CXX)
find_package(use_seq_search 4.0 REQUIRED COMPONENTS program)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/program.txt CONTENT "$<TARGET_FILE:use_seq_search::use_seq_search>")
EOF
for case in "$development_root:fails:" "$root:finds:$root/usr/bin/use_seq_search"; do
  IFS=: read -r package_root outcome location <<<"$case"
  status=0
  cmake -S "$work/program-component" -B "$work/program-component-$outcome" -G Ninja \
    -DCMAKE_PREFIX_PATH="$package_root/usr" >"$work/log" 2>&1 || status=$?
  if [ "$outcome" = fails ]; then
    if [ "$status" -ne 0 ]; then
      echo "ok: find_package fails for the program with the development package alone"
    else
      fail "find_package found the program where only the development package is"
    fi
  elif [ "$status" -ne 0 ]; then
    cat "$work/log"
    fail "find_package does not find the program in the root of both packages"
  elif [ "$(cat "$work/program-component-$outcome/program.txt")" = "$location" ]; then
    echo "ok: find_package finds the program in the root of both packages"
  else
    fail "find_package gives the program as '$(cat "$work/program-component-$outcome/program.txt")', not $location"
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "package checks FAILED"
  exit 1
fi
echo "package checks passed"
