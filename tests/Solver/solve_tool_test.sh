#!/bin/bash
# zelvane-solve with the opening book: each column's outcome at once below the
# book's counters, the same exact scores as without the book, and a book that
# cannot be read refused with exit code 2. Argument: the program.
set -u
solve=$1
failures=0
check() {
  local name=$1 expected=$2 actual=$3
  if [ "$expected" != "$actual" ]; then
    echo "FAIL $name: expected '$expected', got '$actual'"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
book=$(dirname "$solve")/OpeningBook-Classic.dat
check "columns of the empty grid" "(empty) win columns loss loss draw win draw loss loss" \
  "$(echo | "$solve" --columns --book "$book")"
check "columns after 44" "44 win columns loss loss loss win loss loss loss" "$(echo 44 | "$solve" --columns --book "$book")"
check "exact with the book" "$(echo 4444333 | "$solve" --exact --no-book)" "$(echo 4444333 | "$solve" --exact --book "$book")"
"$solve" --book /nonexistent/book.dat < /dev/null 2> /tmp/solve_tool_test.$$
check "unreadable book" "2 zelvane-solve: cannot read the book /nonexistent/book.dat" "$? $(cat /tmp/solve_tool_test.$$)"
rm -f /tmp/solve_tool_test.$$
exit $((failures > 0))
