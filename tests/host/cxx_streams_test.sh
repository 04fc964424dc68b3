#!/usr/bin/env bash
# cxx_streams_test.sh PROGRAM
# The program uses no C++ stream or std::locale: the first of them sets up libstdc++'s locale,
# 0.4 MiB of resident pages on every start that a bare Qt window does without. The program reads
# and writes through Qt or stdio instead.
set -euo pipefail
used=$(nm -DC --undefined-only "$1" |
  grep -E 'std::(__cxx11::)?(ios_base|locale\b|(basic_)?[a-z]*(stream|buf)\b|basic_ios\b)' || true)
if [ -n "$used" ]; then
  echo "FAIL $1 uses C++ streams or std::locale:"
  echo "$used"
  exit 1
fi
echo "PASS $1 uses no C++ stream or std::locale"
